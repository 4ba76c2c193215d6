/*
 * Tries the known carriers of a tip text in turn and gives an empty text when none fits. The any
 * casts need the exact stored type, so a new kind of body needs its own branch.
 */
#include "core/window/TipText.h"

#include <vector>

#include "engine/lua/LuaConvert.h"
#include "engine/lua/LuaStack.h"

std::string TipText(const std::any& body) {
  if (auto* s = std::any_cast<std::string>(&body)) return *s;
  if (auto* s = std::any_cast<const char*>(&body)) return *s ? *s : "";
  // Only the first element counts, and it may itself be any accepted form, hence the recursion.
  if (auto* list = std::any_cast<std::vector<std::any>>(&body)) return list->empty() ? std::string() : TipText(list->front());
  if (auto* v = std::any_cast<engine::lua::LuaValue>(&body)) {
    if (v->Type() == LUA_TTABLE) {
      engine::lua::LuaTable t;
      if (lua_State* L = v->L()) {
        t = engine::lua::detail::KeepTop(L, lua_gettop(L), [&] {
          v->Push(L);
          return engine::lua::LuaTable(L, -1);
        });
      }
      // Script tables count from 1, so this is the first element.
      return t.GetText(1).value_or("");
    }
    return engine::lua::ToText(*v).value_or("");
  }
  return {};
}
