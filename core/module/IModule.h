/*
 * The abstract interface through which a module is driven. The Trigger functions are the outer
 * entry points and the plain ones the inner steps: in Module, TriggerShow runs the script's Show,
 * then Show(data), then onShow, so calling Show directly skips the script and the callback.
 */
#pragma once
// The module contract, in its order.
#include <any>
#include <string>

namespace engine {
class GameObject;
}

class IModule {
 public:
  virtual ~IModule() = default;
  virtual void TriggerShow(const std::any& data) = 0;
  virtual void TriggerModuleAwake() = 0;
  virtual void TriggerClose() = 0;
  virtual void TriggerEnterScene(float sceneId, float time) = 0;
  virtual void TriggerOutScene(float sceneId, float time) = 0;
  virtual void Dispose() = 0;
  virtual void Close() = 0;
  virtual void Show(const std::any& data) = 0;
  virtual void EnterScene(float sceneId, float time) = 0;
  virtual void OutScene(float sceneId, float time) = 0;
  virtual engine::GameObject* GetView() = 0;
  virtual bool isCache() const = 0;
  virtual void SetIsCache(bool value) = 0;
  virtual const std::string& moduleName() const = 0;
  virtual void SetModuleName(const std::string& value) = 0;
  virtual bool isLuaCode() const = 0;
};
