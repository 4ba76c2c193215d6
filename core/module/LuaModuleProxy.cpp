/*
 * Creates the Lua object behind a native module and forwards the module's life-cycle calls to it.
 * Create runs AddLuaComponent, then looks up six functions by name and keeps them, so later calls
 * use the kept references and not the names. Each forwarding method passes luaObj first, as self.
 */
#include "core/module/LuaModuleProxy.h"

#include <stdexcept>

#include "core/base/LuaPort.h"
#include "core/module/Module.h"
#include "core/module/ScriptMembers.h"
#include "engine/lua/AnyValue.h"

const engine::lua::LuaFunction& LuaModuleProxy::AddLuaComponentFunction() {
  // The held function is shared with LuaBehaviourProxy and fetched again only once it is no longer
  // alive. Callers still test the result before using it.
  if (!addLuaComponet.IsAlive()) addLuaComponet = LuaPort::GetPoolLuaFun(LuaPort::call_addLuaComponet);
  return addLuaComponet;
}

LuaModuleProxy* LuaModuleProxy::Create(const std::string& luaClass, Module* module) {
  engine::GameObject* go = module->gameObject();
  LuaModuleProxy* proxy = go->AddComponent<LuaModuleProxy>();
  // Linked before the script runs, so the module already has its proxy while AddLuaComponent
  // executes.
  module->luaModule = proxy;
  proxy->luaClass = luaClass;
  const engine::lua::LuaFunction& add = AddLuaComponentFunction();
  if (!add.IsAlive()) throw std::runtime_error("AddLuaComponent is not defined: cannot create the script module " + luaClass);
  proxy->luaObj = add.Invoke<engine::lua::LuaTable>(go, luaClass);
  if (!proxy->luaObj.IsAlive())
    throw std::runtime_error("AddLuaComponent gave no script object for " + luaClass);
  // Written after AddLuaComponent has returned, so script code running during the creation cannot
  // count on this line having set it.
  proxy->luaObj.Set("moduleIns", module);
  proxy->fnShow = scriptmembers::Function(proxy->luaObj, "Show");
  proxy->fnClose = scriptmembers::Function(proxy->luaObj, "Close");
  // Dispose and ModuleAwake map to script members with a Trigger prefix; the other four keep their
  // own names.
  proxy->fnDispose = scriptmembers::Function(proxy->luaObj, "TriggerDispose");
  proxy->fnModuleAwake = scriptmembers::Function(proxy->luaObj, "TriggerModuleAwake");
  proxy->fnEnterScene = scriptmembers::Function(proxy->luaObj, "EnterScene");
  proxy->fnOutScene = scriptmembers::Function(proxy->luaObj, "OutScene");
  return proxy;
}

void LuaModuleProxy::ModuleAwake() {
  if (fnModuleAwake.IsAlive()) fnModuleAwake.Call(luaObj);
}

void LuaModuleProxy::Show(const std::any& data) {
  if (fnShow.IsAlive()) fnShow.Call(luaObj, data);
}

void LuaModuleProxy::Close() {
  if (fnClose.IsAlive()) fnClose.Call(luaObj);
}

void LuaModuleProxy::Dispose() {
  if (fnDispose.IsAlive()) fnDispose.Call(luaObj);
}

void LuaModuleProxy::EnterScene(float sceneId, float time) {
  if (fnEnterScene.IsAlive()) fnEnterScene.Call(luaObj, sceneId, time);
}

void LuaModuleProxy::OutScene(float sceneId, float time) {
  if (fnOutScene.IsAlive()) fnOutScene.Call(luaObj, sceneId, time);
}

void LuaModuleProxy::Clear() {
  luaObj.Dispose();
  fnShow.Dispose();
  fnClose.Dispose();
  fnDispose.Dispose();
  fnModuleAwake.Dispose();
  fnEnterScene.Dispose();
  fnOutScene.Dispose();
}
