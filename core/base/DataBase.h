#pragma once
// Base of native data records.

class DataBase {
 public:
  virtual ~DataBase() = default;
  virtual void Init() {}
  virtual void Clear() {}
};
