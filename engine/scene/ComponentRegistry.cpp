/*
 * Maps component names and C++ types to their descriptions, and converts vectors, rotations and
 * object references to and from JSON. Lookups first make sure the built-in components are
 * registered, then read one shared registry; RegisterType does not trigger that step. SaveContext
 * and LoadContext are counterparts: the reference forms that RefTo writes are the ones Resolve
 * accepts. Malformed values throw std::runtime_error, while an unknown component name yields null.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>

#include "engine/runtime/Debug.h"

namespace engine {

void RegisterBuiltinComponents();

namespace {
// byName owns the entries and byType points into them; the unique_ptr keeps each address stable as
// the maps grow.
struct Registry {
  std::map<std::string, std::unique_ptr<ComponentType>> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
};
Registry& registry() {
  static Registry r;
  return r;
}

void ensureBuiltins() {
  static bool done = false;
  if (done) return;
  // Set before the call, so a lookup during registration does not start it again.
  done = true;
  RegisterBuiltinComponents();
}

// Does not check the index: callers verify the array's size first.
float num(const nlohmann::json& j, size_t i) {
  if (!j[i].is_number()) throw std::runtime_error("expected a number at index " + std::to_string(i));
  return j[i].get<float>();
}
void expectArray(const nlohmann::json& j, size_t n, const char* what) {
  if (!j.is_array() || j.size() != n)
    throw std::runtime_error(std::string("expected ") + what + " as an array of " + std::to_string(n) + " numbers");
}
}  // namespace

void to_json(nlohmann::json& j, const Vector2& v) { j = nlohmann::json::array({v.x, v.y}); }
void from_json(const nlohmann::json& j, Vector2& v) {
  expectArray(j, 2, "a Vector2");
  v = {num(j, 0), num(j, 1)};
}
void to_json(nlohmann::json& j, const Vector3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
void from_json(const nlohmann::json& j, Vector3& v) {
  expectArray(j, 3, "a Vector3");
  v = {num(j, 0), num(j, 1), num(j, 2)};
}
void to_json(nlohmann::json& j, const Quaternion& q) { j = nlohmann::json::array({q.x, q.y, q.z, q.w}); }
void from_json(const nlohmann::json& j, Quaternion& q) {
  // Three numbers are read as Euler angles and four as x, y, z, w. Saving writes four.
  if (j.is_array() && j.size() == 3) {
    q = Quaternion::Euler(num(j, 0), num(j, 1), num(j, 2));
    return;
  }
  expectArray(j, 4, "a Quaternion");
  q = {num(j, 0), num(j, 1), num(j, 2), num(j, 3)};
}

nlohmann::json SaveContext::RefTo(const GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return nullptr;
  auto it = ids.find(obj);
  if (it != ids.end()) return {{"$ref", it->second}};
  // An object outside the saved set is stored by its position in this list, so the first becomes
  // {"$ext": 0}. One referenced twice gets two entries.
  external.push_back(const_cast<GameObject*>(obj));
  return {{"$ext", external.size() - 1}};
}

GameObject* LoadContext::Resolve(const nlohmann::json& j) const {
  if (j.is_null()) return nullptr;
  if (j.is_object() && j.contains("$ref")) {
    const auto& id = j["$ref"];
    // A numeric id is looked up by its text, so 12 and "12" name the same object.
    std::string key = id.is_string() ? id.get<std::string>() : id.dump();
    auto it = ids.find(key);
    if (it == ids.end()) throw std::runtime_error("reference to unknown object id \"" + key + "\"");
    return it->second;
  }
  // A negative index, or one past the end, falls through to the throw below.
  if (j.is_object() && j.contains("$ext") && external && j["$ext"].is_number_unsigned()) {
    size_t i = j["$ext"].get<size_t>();
    if (i < external->size()) {
      GameObject* g = (*external)[i];
      // An outside object destroyed since the save loads as null rather than failing.
      return g && !g->IsDestroyed() ? g : nullptr;
    }
  }
  throw std::runtime_error("expected an object reference {\"$ref\": id} or null, got " + j.dump());
}

const FieldInfo* ComponentType::FindField(const std::string& field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

ComponentType* ComponentRegistry::RegisterType(const std::string& name, std::type_index type,
                                               std::function<std::unique_ptr<Component>()> factory) {
  auto& r = registry();
  auto it = r.byName.find(name);
  if (it != r.byName.end()) {
    if (it->second->type != type) {
      Debug::LogError("ComponentRegistry: the name \"" + name + "\" is already registered for another type");
      // Gives the caller's chained Field calls something to write to without touching the
      // registry; it is reset at each conflict.
      static ComponentType scratch;
      scratch = ComponentType{};
      return &scratch;
    }
    // Registering the same name and type again returns the existing entry and ignores the new
    // factory.
    return it->second.get();
  }
  auto t = std::make_unique<ComponentType>();
  t->name = name;
  t->type = type;
  t->factory = std::move(factory);
  ComponentType* raw = t.get();
  r.byName.emplace(name, std::move(t));
  r.byType.emplace(type, raw);  // the first name of a type is its name
  return raw;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
  ensureBuiltins();
  auto& r = registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  ensureBuiltins();
  auto& r = registry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

// The caller owns the new component, which is not yet attached to an object here.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
  const ComponentType* t = Find(name);
  return t ? t->factory() : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
  ensureBuiltins();
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted, including further names of one type.
  for (auto& [n, t] : registry().byName) out.push_back(n);
  return out;
}

}  // namespace engine
