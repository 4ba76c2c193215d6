/*
 * Exposes part of LuaTools to scripts as static methods of a class table, using small lambdas
 * where the native signature is not bound directly.
 */
#include "core/lua/CoreLuaBindings.h"
#include "core/lua/LuaTools.h"
#include "engine/lua/Lua.h"
#include "engine/scene/GameObject.h"

void BindLuaTools(engine::lua::State& state) {
  engine::lua::Class<LuaTools>(state, "LuaTools")
      .StaticMethod("NewLuaTable", &LuaTools::NewLuaTable)
      .StaticMethod("LoadPBFile", &LuaTools::LoadPBFile)
      .Params("path")
      .StaticMethod("luaTableToList_string", +[](engine::lua::LuaTable t) { return LuaTools::luaTableToList_string(t); })
      .Params("table")
      .StaticMethod("GetLuaWrapPath", &LuaTools::GetLuaWrapPath)
      .StaticMethod("IsType", &LuaTools::IsType)
      .Params("obj", "type")
      .StaticMethod("setParent", +[](engine::GameObject* obj, engine::GameObject* parent, std::optional<bool> updateLayer,
                                     std::optional<bool> reset) {
        // A function pointer carries no default arguments, so they are restated here:
        // setParent(obj, parent) from a script takes the parent's layer and resets the local
        // transform.
        LuaTools::setParent(obj, parent, updateLayer.value_or(true), reset.value_or(true));
      })
      .Params("obj", "parent", "updateLayer", "reset");
}
