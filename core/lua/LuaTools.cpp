/*
 * Helpers that carry values between native code and Lua, plus a re-parenting call and a class test
 * for bound objects. New tables are made on the main state that LuaToolsMainL finds, which must
 * exist by then or the call throws. IsType works on the state of its own argument instead, and
 * LoadPBFile needs the installed file loader to be a CustomLuaLoader.
 */
#include "core/lua/LuaTools.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "core/lua/CustomLuaLoader.h"
#include "core/base/LuaMainState.h"
#include "engine/lua/ClassBinder.h"
#include "engine/lua/FileLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

lua_State* LuaToolsMainL() {
  LuaMainState* s = LuaMainState::instance();
  if (!s) throw std::runtime_error("LuaTools: no main Lua state");
  return s->L();
}

engine::lua::LuaTable LuaTools::NewLuaTable() {
  lua_State* L = LuaToolsMainL();
  lua_newtable(L);
  // The handle is built from stack index -1, so the pop has to come after it.
  engine::lua::LuaTable t(L, -1);
  lua_pop(L, 1);
  return t;
}

engine::lua::ByteBuffer LuaTools::LoadPBFile(const std::string& path) {
  auto* loader = dynamic_cast<CustomLuaLoader*>(engine::lua::FileLoader::Instance());
  // With no loader, or one of another class, the cast gives null and the call ends in the same
  // exception as a missing file.
  std::optional<CustomLuaLoader::Bytes> bytes = loader ? loader->LoadPBFile(path) : std::nullopt;
  if (!bytes) throw std::runtime_error("LoadPBFile Error " + path);
  return engine::lua::ByteBuffer(bytes->data(), bytes->size());
}

int LuaTools::GetFieldValueInt(double value) {
  if (!std::isfinite(value)) return 0;
  double t = std::trunc(value);
  // Clamped before the cast, which is undefined for values out of range: 3e9 gives INT32_MAX,
  // while -2.7 truncates to -2.
  if (t <= -2147483648.0) return INT32_MIN;
  if (t >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(t);
}

std::string LuaTools::GetLuaWrapPath() { return std::filesystem::current_path().string() + "/LuaCode/System/Wrap.lua"; }

void LuaTools::setParent(engine::GameObject* obj, engine::GameObject* parent, bool updateLayer, bool reset) {
  if (!obj) return;
  engine::Transform* t = obj->transform();
  engine::Transform* p = parent ? parent->transform() : nullptr;
  if (updateLayer && parent) obj->layer = parent->layer;
  if (reset) {
    t->SetParent(p, false);
    t->localPosition = engine::Vector3::zero();
    t->localRotation = engine::Quaternion::identity();
    t->localScale = engine::Vector3::one();
    return;
  }
  // Saved before SetParent and written back after it, so the local values hold whatever that call
  // does to them.
  engine::Vector3 pos = t->localPosition;
  engine::Quaternion rot = t->localRotation;
  engine::Vector3 scale = t->localScale;
  t->SetParent(p, false);
  t->localPosition = pos;
  t->localRotation = rot;
  t->localScale = scale;
}

bool LuaTools::IsType(const engine::lua::LuaValue& obj, const engine::lua::LuaValue& type) {
  lua_State* L = obj.L();
  engine::lua::State* state = obj.state();
  if (!L || !state || !type.IsAlive()) return false;
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> bool {
    obj.Push(L);
    engine::lua::ObjectTable::Entry* e = engine::lua::ObjectTable::Of(L)->EntryAt(L, -1);
    if (!e) return false;
    // The class named by its table or by its name.
    const engine::lua::TypeInfo* target = nullptr;
    type.Push(L);
    for (const auto& c : state->classes()) {
      bool match;
      if (lua_type(L, -1) == LUA_TSTRING) {
        match = c->name == lua_tostring(L, -1);
      } else {
        // The class table goes on top, which moves type to -2; the pop brings it back to -1 for
        // the next class.
        lua_rawgeti(L, LUA_REGISTRYINDEX, c->classRef);
        match = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 1);
      }
      if (match) {
        target = c->type;
        break;
      }
    }
    return target && engine::lua::IsA(e->type, target);
  });
}
