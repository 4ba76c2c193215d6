/*
 * Keeps the process-wide list of native types and their named properties, and uses it to fill
 * objects from Lua tables and to read values back by name. Registration creates one entry per C++
 * type, to which the builder in the header then adds setters and getters. Those work on untyped
 * pointers, so the object passed in must really be of the type whose entry is used.
 */
#include "engine/lua/PropertyRegistry.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine::lua {

namespace {
// byName owns the entries; byType only points at them.
struct Registry {
  std::map<std::string, std::unique_ptr<PropertyRegistry::TypeProperties>> byName;
  std::unordered_map<std::type_index, PropertyRegistry::TypeProperties*> byType;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

// The result points into the properties vector, so adding a property may invalidate it.
const PropertyRegistry::PropertyInfo* PropertyRegistry::TypeProperties::Find(const std::string& property) const {
  for (auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

PropertyRegistry::TypeProperties* PropertyRegistry::RegisterType(const std::string& name, std::type_index type,
                                                                  std::function<std::shared_ptr<void>()> create) {
  Registry& r = registry();
  auto it = r.byType.find(type);
  // The first registration wins: a later name or create function for the same type is dropped.
  if (it != r.byType.end()) return it->second;
  auto t = std::make_unique<TypeProperties>();
  t->name = name;
  t->type = type;
  t->create = std::move(create);
  TypeProperties* raw = t.get();
  r.byName[name] = std::move(t);
  r.byType[type] = raw;
  return raw;
}

const PropertyRegistry::TypeProperties* PropertyRegistry::Find(std::type_index type) {
  auto& m = registry().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

const PropertyRegistry::TypeProperties* PropertyRegistry::Find(const std::string& name) {
  auto& m = registry().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second.get();
}

void PropertyRegistry::FillFromTable(const TypeProperties& type, void* obj, lua_State* L, int idx) {
  // Made absolute before anything is pushed: with 5 values on the stack, -1 becomes 5.
  if (idx < 0) idx = lua_gettop(L) + idx + 1;
  if (!lua_istable(L, idx)) throw ScriptError("table expected to create " + type.name);
  for (const PropertyInfo& p : type.properties) {
    detail::KeepTop(L, lua_gettop(L), [&] {
      // This lookup honours __index, so defaults from a metatable count; list elements below are
      // read raw.
      lua_getfield(L, idx, p.name.c_str());
      int v = lua_gettop(L);
      // Ends only this property's lambda; the loop goes on with the next one.
      if (lua_isnil(L, v)) return;
      try {
        if (!p.isList) {
          p.set(obj, L, v);
          return;
        }
        if (!lua_istable(L, v)) throw ScriptError("table expected");
        int n = static_cast<int>(lua_objlen(L, v));
        for (int k = 1; k <= n; ++k) {
          lua_rawgeti(L, v, k);
          p.set(obj, L, lua_gettop(L));
          lua_pop(L, 1);
        }
      } catch (const ScriptError& e) {
        // Puts type and property before the text, as in "Row.id: ...". Exceptions of other types
        // pass unchanged.
        throw ScriptError(type.name + "." + p.name + ": " + e.what());
      }
    });
  }
}

// Looks up the exact type given; properties registered for a base class are not searched.
std::any PropertyRegistry::Get(std::type_index type, const void* obj, const std::string& property) {
  const TypeProperties* t = Find(type);
  if (!t) ThrowNotRegistered(type.name());
  const PropertyInfo* p = t->Find(property);
  if (!p) throw std::runtime_error("no property " + property + " on " + t->name);
  return p->get(obj);
}

void PropertyRegistry::ThrowNotRegistered(const char* type) {
  throw std::runtime_error(std::string("type without registered properties: ") + type);
}

void PropertyRegistry::ThrowNotList(const char* type, const std::string& property) {
  throw std::runtime_error(std::string("property ") + property + " of " + type + " is not a list");
}

}  // namespace engine::lua
