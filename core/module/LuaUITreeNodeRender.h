#pragma once
// A tree-node renderer whose set-data, select, open and redraw steps are functions of its Lua
// object; an absent function is skipped, and every reference goes when it is destroyed.
#include <any>
#include <string>

#include "engine/lua/LuaRef.h"
#include "ui/lists/UITreeNodeRender.h"

class LuaUITreeNodeRender : public UITreeNodeRender {
 public:
  std::string luaClassName;
  engine::lua::LuaTable luaObj;
  engine::lua::LuaFunction fnSetData;
  engine::lua::LuaFunction fnSetSelected;
  engine::lua::LuaFunction fnSetOpen;
  engine::lua::LuaFunction fnUpdateUI;

  void Awake() override;

  // Stores the open flag, then SetOpen(luaObj, value).
  void SetIsOpen(bool value) override;
  bool isOpen() const override { return _isOpen; }
  void OnDestroy() override;
  void SetData(std::any value) override;
  void UpdateUI() override;
  void SetSelected(bool value) override;
};
