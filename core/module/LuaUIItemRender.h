#pragma once
// A list-item renderer whose set-data, select and redraw steps are functions of its Lua object;
// an absent function is skipped, and every reference goes when it is destroyed.
#include <any>
#include <string>

#include "engine/lua/LuaRef.h"
#include "ui/lists/UIItemRender.h"

class LuaUIItemRender : public UIItemRender {
 public:
  // The Lua class of the item, set in its template.
  std::string luaClassName;
  engine::lua::LuaTable luaObj;
  engine::lua::LuaFunction fnSetData;
  engine::lua::LuaFunction fnSetSelected;
  engine::lua::LuaFunction fnUpdateUI;

  // At creation: the Lua object of a new proxy of luaClassName, and its three functions.
  void Awake() override;

  void UpdateUI() override;
  void SetSelected(bool value) override;
  void SetData(std::any value) override;
  // The Lua object's member of that name.
  std::any getDataByName(const std::string& name) override;
  void OnDestroy() override;
};

namespace luarender {
// A new proxy of luaClass on go: its Lua object and that object's SetData and SetSelected; false
// (nothing set) when luaClass is empty or no proxy was made.
bool AttachLuaObj(engine::GameObject* go, const std::string& luaClass, engine::lua::LuaTable& luaObj,
                  engine::lua::LuaFunction& fnSetData, engine::lua::LuaFunction& fnSetSelected);
}  // namespace luarender
