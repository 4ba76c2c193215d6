/*
 * The tree-node counterpart of LuaUIItemRender, with SetOpen as a further script function. Awake
 * attaches the Lua object through the same helper, and the base class runs before the script in
 * each override except SetSelected, which calls the script alone.
 */
#include "core/module/LuaUITreeNodeRender.h"

#include "core/module/LuaUIItemRender.h"
#include "core/module/ScriptMembers.h"
#include "engine/lua/AnyValue.h"

void LuaUITreeNodeRender::Awake() {
  // When nothing is attached, the functions stay unset and the node works with its base class
  // behaviour only.
  if (!luarender::AttachLuaObj(gameObject(), luaClassName, luaObj, fnSetData, fnSetSelected)) return;
  fnSetOpen = scriptmembers::Function(luaObj, "SetOpen");
  fnUpdateUI = scriptmembers::Function(luaObj, "UpdateUI");
}

void LuaUITreeNodeRender::SetIsOpen(bool value) {
  UITreeNodeRender::SetIsOpen(value);
  // Called after the base class, so a script that reads the open state here finds the new value.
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
