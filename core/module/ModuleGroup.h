#pragma once
// A group of facade registrations made once at start-up (a proxy and its commands).
class ModuleGroup {
 public:
  virtual ~ModuleGroup() = default;
  virtual void Init() {}
  virtual void Dispose() {}
};
