/*
 * Ties a scene object to a Lua object and passes life-cycle events on to script functions.
 * Creation goes out to the script and comes back: Init calls CreateLuaProxy, which calls
 * AddLuaComponent, and the script side uses AddLuaBehavior to store its table in the component.
 * The event functions are called without arguments, so they do not receive the Lua object.
 */
#include "core/module/LuaBehaviourProxy.h"

#include <stdexcept>

#include "core/module/LuaModuleProxy.h"
#include "core/module/ScriptMembers.h"
#include "engine/lua/LuaConvert.h"

LuaBehaviourProxy* LuaBehaviourProxy::CreateLuaProxy(engine::GameObject* go, const std::string& luaClassName) {
  if (!go) return nullptr;
  const engine::lua::LuaFunction& add = LuaModuleProxy::AddLuaComponentFunction();
  if (!add.IsAlive()) throw std::runtime_error("AddLuaComponent is not defined: cannot create " + luaClassName);
  add.Call(go, luaClassName);
  return go->GetComponent<LuaBehaviourProxy>();
}

LuaBehaviourProxy* LuaBehaviourProxy::AddLuaBehavior(engine::GameObject* go, const engine::lua::LuaTable& luaobj) {
  if (!go) return nullptr;
  LuaBehaviourProxy* proxy = go->GetOrAddComponent<LuaBehaviourProxy>();
  proxy->luaObj_ = luaobj;
  // "__cname" usually comes from the class through the object's metatable.
  proxy->luaClass = engine::lua::ToText(scriptmembers::Value(luaobj, "__cname")).value_or("");
  return proxy;
}

void LuaBehaviourProxy::Init() {
  if (_isInit) return;
  // Set before the creation below, because the script can call back into this proxy; a nested Init
  // then returns at once instead of starting a second creation.
  _isInit = true;
  if (!luaClass.empty()) CreateLuaProxy(gameObject(), luaClass);
}

const engine::lua::LuaTable& LuaBehaviourProxy::luaObj() {
  Init();
  return luaObj_;
}

void LuaBehaviourProxy::Start() {
  if (fnStart.IsAlive()) fnStart.Call();
}

void LuaBehaviourProxy::OnEnable() {
  if (fnEnable.IsAlive()) fnEnable.Call();
}

void LuaBehaviourProxy::OnDisable() {
  if (fnDisable.IsAlive()) fnDisable.Call();
}

void LuaBehaviourProxy::OnDestroy() {
  engine::lua::LuaFunction destroy = fnDestroy;
  fnDestroy.Dispose();
  fnStart.Dispose();
  fnEnable.Dispose();
  fnDisable.Dispose();
  luaObj_.Dispose();
  // The references go whatever the script's destroy function does.
  if (destroy.IsAlive()) destroy.Call();
}
