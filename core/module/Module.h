#pragma once
// One screen of the game: a mediator component on its view, with its module name, whether closing
// only hides it, the binding to its script module when it is written in Lua, and its life cycle:
// awake once, show and close any number of times, enter and leave scenes, dispose once. In every
// trigger the script side runs first, then the native hook, then the callback.
#include <any>
#include <cstdint>
#include <string>

#include "core/module/BehaviourMediator.h"
#include "core/module/IModule.h"
#include "engine/lua/LuaRef.h"
#include "engine/runtime/Multicast.h"

class LuaModuleProxy;

class Module : public BehaviourMediator, public IModule {
 public:
  // A callback taking the module; several subscribers, read and replaced by the scripts.
  using VoidDelegate = engine::Multicast<Module*>;

  // Called with the module after every show / close.
  VoidDelegate onShow;
  VoidDelegate onClose;
  // The binding to the script module; none for a native module.
  engine::Ref<LuaModuleProxy> luaModule;
  // The mediator name once it has been made (empty: not yet).
  mutable std::string mediatorKey;
  // Running number of mediator names, shared by every module.
  static inline uint32_t maxID = 10;

  const std::string& moduleName() const override { return moduleName_; }
  void SetModuleName(const std::string& value) override { moduleName_ = value; }
  bool isCache() const override { return isCache_; }
  void SetIsCache(bool value) override { isCache_ = value; }

  virtual void TriggerModuleAwake() override;
  virtual void TriggerEnterScene(float sceneId, float time) override;
  virtual void TriggerOutScene(float sceneId, float time) override;
  virtual void TriggerClose() override;
  virtual void TriggerShow(const std::any& data) override;
  // Hooks for subclasses, empty here.
  virtual void ModuleAwake() {}
  virtual void Show(const std::any&) override {}
  virtual void Close() override {}
  // The module's own scene object.
  virtual engine::GameObject* GetView() override { return gameObject(); }
  virtual void EnterScene(float, float) override {}
  virtual void OutScene(float, float) override {}

  // The base's disposal (marked, unregistered, destruction requested), then the script module's
  // "TriggerDispose".
  void Dispose() override;
  // "Mediator___" + moduleName + maxID, made once; none without a module name.
  std::string MediatorName() const override;

  // The isLuaCode flag of the module's row (a name the table lacks fails).
  bool isLuaCode() const override;
  // The script module's Lua table (empty for a native module).
  engine::lua::LuaTable GetLuaModuleIns() const;

 private:
  std::string moduleName_;
  bool isCache_ = false;
};
