/*
 * Runs a module's life-cycle steps for its script object and its native code. Each Trigger
 * function calls the script first, if there is a LuaModuleProxy, then the native step, and for
 * show and close the callback last. Dispose goes the other way, native before script.
 */
#include "core/module/Module.h"

#include "core/module/LuaModuleProxy.h"
#include "core/module/ModuleManager.h"

void Module::TriggerModuleAwake() {
  if (LuaModuleProxy* lua = luaModule.get()) lua->ModuleAwake();
  RegisterMediator();
  ModuleAwake();
}

void Module::TriggerEnterScene(float sceneId, float time) {
  if (LuaModuleProxy* lua = luaModule.get()) lua->EnterScene(sceneId, time);
  EnterScene(sceneId, time);
}

void Module::TriggerOutScene(float sceneId, float time) {
  if (LuaModuleProxy* lua = luaModule.get()) lua->OutScene(sceneId, time);
  OutScene(sceneId, time);
}

void Module::TriggerClose() {
  if (LuaModuleProxy* lua = luaModule.get()) lua->Close();
  Close();
  if (onClose) onClose(this);
}

void Module::TriggerShow(const std::any& data) {
  if (LuaModuleProxy* lua = luaModule.get()) lua->Show(data);
  Show(data);
  if (onShow) onShow(this);
}

void Module::Dispose() {
  BehaviourMediator::Dispose();
  if (LuaModuleProxy* lua = luaModule.get()) lua->Dispose();
}

std::string Module::MediatorName() const {
  // An unnamed module gives an empty name and uses up no number, so the key can still be made once
  // a name is set.
  if (moduleName_.empty()) return {};
  if (!mediatorKey.empty()) return mediatorKey;
  // Made once and then kept, so a later rename does not change it. With the name "Shop" and maxID
  // 7 the key is "Mediator___Shop7", and maxID becomes 8.
  mediatorKey = "Mediator___" + moduleName_ + std::to_string(maxID);
  ++maxID;
  return mediatorKey;
}

bool Module::isLuaCode() const { return ModuleManager::instance()->GetModuleInfo(moduleName_).isluacode(); }

engine::lua::LuaTable Module::GetLuaModuleIns() const {
  LuaModuleProxy* lua = luaModule.get();
  // Without a proxy the caller gets an empty table reference and should test it before use.
  return lua ? lua->luaObj : engine::lua::LuaTable();
}
