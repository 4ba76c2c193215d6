#pragma once
// The component registry: each component type registers once under its type name with a factory
// and its serialised fields, so JSON scenes and templates can create components and set their
// fields, and Instantiate can copy them.
//
//   engine::ComponentRegistry::Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)
//       .Field("target", &Spinner::target);   // engine::Ref<GameObject> or Ref<SomeComponent>
//
// Field values in JSON: numbers, bools, strings, arrays and objects as nlohmann-json converts them
// (enums as numbers); Vector2/Vector3 as [x, y(, z)], Quaternion as [x, y, z, w]; a reference to
// an object of the same document as {"$ref": "<id of the object>"} (a component reference takes
// the first component of that type on it), none as null.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);
void to_json(nlohmann::json& j, const Vector3& v);
void from_json(const nlohmann::json& j, Vector3& v);
void to_json(nlohmann::json& j, const Quaternion& q);
void from_json(const nlohmann::json& j, Quaternion& q);

// Writing fields: gives ids to the objects of the tree being written, and remembers objects
// outside it (Instantiate keeps such references as they are).
class SaveContext {
 public:
  nlohmann::json RefTo(const GameObject* obj);
  // Filled by the writer: object -> id for objects inside the tree.
  std::unordered_map<const GameObject*, std::string> ids;
  std::vector<GameObject*> external;
};

// Reading fields: resolves {"$ref": id} once every object of the document exists.
class LoadContext {
 public:
  // Null for a JSON null; throws std::runtime_error for an unknown id.
  GameObject* Resolve(const nlohmann::json& j) const;
  void Defer(std::function<void()> fn) { deferred.push_back(std::move(fn)); }
  std::unordered_map<std::string, GameObject*> ids;
  const std::vector<GameObject*>* external = nullptr;
  std::vector<std::function<void()>> deferred;
};

// How one field type is written and read; specialise for new kinds of values.
template <class M, class = void>
struct FieldCodec {
  static nlohmann::json Save(const M& v, SaveContext&) { return nlohmann::json(v); }
  static void Load(M& v, const nlohmann::json& j, LoadContext&) { j.get_to(v); }
};
template <class U>
struct FieldCodec<Ref<U>> {
  static nlohmann::json Save(const Ref<U>& v, SaveContext& ctx) {
    if constexpr (std::is_base_of_v<GameObject, U>)
      return ctx.RefTo(v.get());
    else
      return ctx.RefTo(v ? v->gameObject() : nullptr);
  }
  static void Load(Ref<U>& v, const nlohmann::json& j, LoadContext& ctx) {
    Ref<U>* target = &v;
    nlohmann::json copy = j;
    ctx.Defer([target, copy, &ctx] {
      GameObject* g = ctx.Resolve(copy);
      if constexpr (std::is_base_of_v<GameObject, U>)
        *target = Ref<U>(g);
      else
        *target = Ref<U>(g ? g->GetComponent<U>() : nullptr);
    });
  }
};
template <class U>
struct FieldCodec<std::vector<Ref<U>>> {
  static nlohmann::json Save(const std::vector<Ref<U>>& v, SaveContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& r : v) a.push_back(FieldCodec<Ref<U>>::Save(r, ctx));
    return a;
  }
  static void Load(std::vector<Ref<U>>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) throw std::runtime_error("expected an array of references");
    v.assign(j.size(), Ref<U>());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<Ref<U>>::Load(v[i], j[i], ctx);
  }
};

struct FieldInfo {
  std::string name;
  std::function<nlohmann::json(const Component&, SaveContext&)> save;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(const std::string& field) const;
};

class ComponentRegistry {
 public:
  template <class T>
  class Builder {
   public:
    explicit Builder(ComponentType* t) : type_(t) {}
    template <class M, class C>
    Builder& Field(const std::string& name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>, "the field must be a member of the component or of a base");
      AddField(name, [member](const Component& c, SaveContext& ctx) {
        return FieldCodec<M>::Save(static_cast<const T&>(c).*member, ctx);
      }, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
        FieldCodec<M>::Load(static_cast<T&>(c).*member, j, ctx);
      });
      return *this;
    }
    // A value reached through a getter and a setter (for values with behaviour).
    template <class M>
    Builder& Property(const std::string& name, std::function<M(const T&)> get, std::function<void(T&, M)> set) {
      AddField(name, [get](const Component& c, SaveContext& ctx) {
        return FieldCodec<M>::Save(get(static_cast<const T&>(c)), ctx);
      }, [set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
        M v{};
        FieldCodec<M>::Load(v, j, ctx);
        set(static_cast<T&>(c), std::move(v));
      });
      return *this;
    }

   private:
    void AddField(const std::string& name, decltype(FieldInfo::save) s, decltype(FieldInfo::load) l) {
      for (auto& f : type_->fields)
        if (f.name == name) {
          f.save = std::move(s);
          f.load = std::move(l);
          return;
        }
      type_->fields.push_back({name, std::move(s), std::move(l)});
    }
    ComponentType* type_;
  };

  // Registers T under `name` (a repeated registration of the same type returns the existing entry,
  // so fields can be added; a name taken by another type is an error: logged, and the old entry stays).
  template <class T>
  static Builder<T> Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "Register needs a Component");
    static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
    return Builder<T>(RegisterType(name, typeid(T), [] { return std::unique_ptr<Component>(new T()); }));
  }
  static const ComponentType* Find(const std::string& name);
  static const ComponentType* Find(std::type_index type);
  static const ComponentType* FindFor(const Component& c) { return Find(std::type_index(typeid(c))); }
  // A new, not yet attached component of a registered type; null for an unknown name.
  static std::unique_ptr<Component> Create(const std::string& name);
  static std::vector<std::string> Names();

 private:
  static ComponentType* RegisterType(const std::string& name, std::type_index type,
                                     std::function<std::unique_ptr<Component>()> factory);
};

}  // namespace engine
