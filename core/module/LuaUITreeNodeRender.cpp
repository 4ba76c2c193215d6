#include "core/module/LuaUITreeNodeRender.h"

#include "core/module/LuaBehaviourProxy.h"
#include "core/module/ScriptMembers.h"
#include "engine/lua/AnyValue.h"

void LuaUITreeNodeRender::Awake() {
  if (luaClassName.empty()) return;
  LuaBehaviourProxy* proxy = LuaBehaviourProxy::CreateLuaProxy(gameObject(), luaClassName);
  if (!proxy) return;
  luaObj = proxy->luaObj();
  fnSetData = scriptmembers::Function(luaObj, "SetData");
  fnSetSelected = scriptmembers::Function(luaObj, "SetSelected");
  fnSetOpen = scriptmembers::Function(luaObj, "SetOpen");
  fnUpdateUI = scriptmembers::Function(luaObj, "UpdateUI");
}

void LuaUITreeNodeRender::SetIsOpen(bool value) {
  UITreeNodeRender::SetIsOpen(value);
  if (fnSetOpen.IsAlive()) fnSetOpen.Call(luaObj, value);
}

void LuaUITreeNodeRender::OnDestroy() {
  UITreeNodeRender::OnDestroy();
  fnSetData.Dispose();
  fnSetSelected.Dispose();
  fnSetOpen.Dispose();
  fnUpdateUI.Dispose();
  luaObj.Dispose();
}

void LuaUITreeNodeRender::SetData(std::any value) {
  UITreeNodeRender::SetData(value);
  if (fnSetData.IsAlive()) fnSetData.Call(luaObj, data);
}

void LuaUITreeNodeRender::UpdateUI() {
  UITreeNodeRender::UpdateUI();
  if (fnUpdateUI.IsAlive()) fnUpdateUI.Call(luaObj);
}

void LuaUITreeNodeRender::SetSelected(bool value) {
  if (fnSetSelected.IsAlive()) fnSetSelected.Call(luaObj, value);
}
