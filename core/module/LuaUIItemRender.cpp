/*
 * Lets a Lua object supply the behaviour of a list item. Awake attaches the object through
 * AttachLuaObj, which the tree-node renderer uses as well, and keeps its functions. SetData and
 * UpdateUI run the base class first and then the script function, with the Lua object as self.
 */
#include "core/module/LuaUIItemRender.h"

#include "core/module/LuaBehaviourProxy.h"
#include "core/module/ScriptMembers.h"
#include "engine/lua/AnyValue.h"

bool luarender::AttachLuaObj(engine::GameObject* go, const std::string& luaClass, engine::lua::LuaTable& luaObj,
                             engine::lua::LuaFunction& fnSetData, engine::lua::LuaFunction& fnSetSelected) {
  if (luaClass.empty()) return false;
  // A missing AddLuaComponent throws here instead of giving false. A null proxy means that go is
  // null or that the script attached none.
  LuaBehaviourProxy* proxy = LuaBehaviourProxy::CreateLuaProxy(go, luaClass);
  if (!proxy) return false;
  luaObj = proxy->luaObj();
  fnSetData = scriptmembers::Function(luaObj, "SetData");
  fnSetSelected = scriptmembers::Function(luaObj, "SetSelected");
  return true;
}

void LuaUIItemRender::Awake() {
  if (!luarender::AttachLuaObj(gameObject(), luaClassName, luaObj, fnSetData, fnSetSelected)) return;
  fnUpdateUI = scriptmembers::Function(luaObj, "UpdateUI");
}

void LuaUIItemRender::UpdateUI() {
  UIItemRender::UpdateUI();
  if (fnUpdateUI.IsAlive()) fnUpdateUI.Call(luaObj);
}

void LuaUIItemRender::SetSelected(bool value) {
  // Unlike in SetData and UpdateUI, the base class is not called.
  if (fnSetSelected.IsAlive()) fnSetSelected.Call(luaObj, value);
}

void LuaUIItemRender::SetData(std::any value) {
  UIItemRender::SetData(value);
  // The script gets the inherited data member, not value, so the base call has to come first.
  if (fnSetData.IsAlive()) fnSetData.Call(luaObj, data);
}

std::any LuaUIItemRender::getDataByName(const std::string& name) {
  engine::lua::LuaValue v = scriptmembers::Value(luaObj, name);
  // A member that is missing gives an empty std::any, not one holding a dead LuaValue.
  if (!v.IsAlive()) return {};
  return std::any(v);
}

void LuaUIItemRender::OnDestroy() {
  UIItemRender::OnDestroy();
  fnSetData.Dispose();
  fnSetSelected.Dispose();
  fnUpdateUI.Dispose();
  luaObj.Dispose();
}
