#include "core/lua/CoreLuaBindings.h"
#include "core/lua/LuaTools.h"
#include "engine/lua/Lua.h"

void BindLuaTools(engine::lua::State& state) {
  engine::lua::Class<LuaTools>(state, "LuaTools")
      .StaticMethod("NewLuaTable", &LuaTools::NewLuaTable)
      .StaticMethod("LoadPBFile", &LuaTools::LoadPBFile)
      .StaticMethod("luaTableToList_string", +[](engine::lua::LuaTable t) { return LuaTools::luaTableToList_string(t); })
      .StaticMethod("GetLuaWrapPath", &LuaTools::GetLuaWrapPath);
}
