/*
 * Keeps one std::any under a name given at construction, behind an interface that demands just the
 * name and defaults the rest to empty results or no-ops; the plain base can also send
 * notifications through Notifier.
 */
#pragma once
// Proxies: named holders of model data, registered on the facade.
#include <any>
#include <string>
#include <utility>

#include "engine/mvc/Notifier.h"

namespace engine::mvc {

class IProxy {
 public:
  virtual ~IProxy() = default;
  virtual std::string ProxyName() const = 0;
  virtual std::any Data() const { return {}; }
  virtual void SetData(std::any) {}
  virtual void OnRegister() {}
  virtual void OnRemove() {}
};

class Proxy : public IProxy, public Notifier {
 public:
  static constexpr const char* NAME = "Proxy";

  explicit Proxy(std::string proxyName = NAME, std::any data = {})
      : proxyName_(std::move(proxyName)), data_(std::move(data)) {}

  std::string ProxyName() const override { return proxyName_; }
  // Returns a copy, so a change to the result reaches the proxy through SetData alone.
  std::any Data() const override { return data_; }
  void SetData(std::any d) override { data_ = std::move(d); }

 protected:
  std::string proxyName_;
  std::any data_;
};

}  // namespace engine::mvc
