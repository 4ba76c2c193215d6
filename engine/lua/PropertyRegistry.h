#pragma once
// Properties of native types by name, in place of reflection: each type registers its public
// properties once, scalar ones with a setter from a Lua value and list ones with an adder of one
// element, and a getter that boxes the value (lists as std::vector<std::any> of their elements,
// records by pointer). CreateFromTable fills a new object from a Lua table by name: a scalar
// property takes the converted value (numbers to integers by truncation toward zero, range
// checked), a list property gets every element t[1..#t] added in order; keys the table lacks
// leave the property as constructed.
//
//   lua::PropertyRegistry::Register<Row>("Row").Property("id", &Row::id).List("items", &Row::items);
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/lua/LuaStack.h"

namespace engine::lua {

class PropertyRegistry {
 public:
  struct PropertyInfo {
    std::string name;
    bool isList = false;
    // Scalars: sets the property from the Lua value at idx. Lists: adds that value as one element.
    std::function<void(void* obj, lua_State* L, int idx)> set;
    std::function<std::any(const void* obj)> get;
  };
  struct TypeProperties {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> create;  // empty when T has no default constructor
    std::vector<PropertyInfo> properties;
    const PropertyInfo* Find(const std::string& property) const;
  };

  template <class T>
  class Builder {
   public:
    explicit Builder(TypeProperties* t) : type_(t) {}
    template <class M, class C>
    Builder& Property(const std::string& name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>);
      PropertyInfo p;
      p.name = name;
      p.set = [member](void* obj, lua_State* L, int idx) { static_cast<T*>(obj)->*member = GetArg<M>(L, idx); };
      p.get = [member](const void* obj) { return std::any(static_cast<const T*>(obj)->*member); };
      Add(std::move(p));
      return *this;
    }
    // A property through a getter and a setter.
    template <class M>
    Builder& Property(const std::string& name, std::function<M(const T&)> get, std::function<void(T&, M)> set) {
      PropertyInfo p;
      p.name = name;
      p.set = [set](void* obj, lua_State* L, int idx) { set(*static_cast<T*>(obj), GetArg<M>(L, idx)); };
      p.get = [get](const void* obj) { return std::any(get(*static_cast<const T*>(obj))); };
      Add(std::move(p));
      return *this;
    }
    // A list held in a std::vector member; elements read as E (records by pointer).
    template <class E, class A, class C>
    Builder& List(const std::string& name, std::vector<E, A> C::*member) {
      static_assert(std::is_base_of_v<C, T>);
      PropertyInfo p;
      p.name = name;
      p.isList = true;
      p.set = [member](void* obj, lua_State* L, int idx) {
        (static_cast<T*>(obj)->*member).push_back(GetArg<E>(L, idx));
      };
      p.get = [member](const void* obj) {
        std::vector<std::any> out;
        for (const E& e : static_cast<const T*>(obj)->*member) out.push_back(ElementAny(e));
        return std::any(std::move(out));
      };
      Add(std::move(p));
      return *this;
    }
    // A list reached through an adder and a reader (protobuf repeated fields and the like).
    template <class E>
    Builder& List(const std::string& name, std::function<void(T&, E)> add,
                  std::function<std::vector<std::any>(const T&)> read) {
      PropertyInfo p;
      p.name = name;
      p.isList = true;
      p.set = [add](void* obj, lua_State* L, int idx) { add(*static_cast<T*>(obj), GetArg<E>(L, idx)); };
      p.get = [read](const void* obj) { return std::any(read(*static_cast<const T*>(obj))); };
      Add(std::move(p));
      return *this;
    }

   private:
    template <class E>
    static std::any ElementAny(const E& e) {
      if constexpr (std::is_class_v<E> && !HasStack<E>::value) return std::any(&e);
      else return std::any(e);
    }
    void Add(PropertyInfo p) {
      for (auto& q : type_->properties)
        if (q.name == p.name) {
          q = std::move(p);
          return;
        }
      type_->properties.push_back(std::move(p));
    }
    TypeProperties* type_;
  };

  // Registers T (a repeated registration returns the existing entry, so properties can be added).
  template <class T>
  static Builder<T> Register(const std::string& name) {
    std::function<std::shared_ptr<void>()> create;
    if constexpr (std::is_default_constructible_v<T>) create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    return Builder<T>(RegisterType(name, typeid(T), std::move(create)));
  }
  static const TypeProperties* Find(std::type_index type);
  static const TypeProperties* Find(const std::string& name);
  template <class T>
  static const TypeProperties* Find() {
    return Find(std::type_index(typeid(T)));
  }

  // Sets every property of obj (of the registered type) from the table at idx. Throws ScriptError
  // for a value that does not convert (the property is named in the text).
  static void FillFromTable(const TypeProperties& type, void* obj, lua_State* L, int idx);
  // A new T filled from the table; throws std::runtime_error when T is not registered.
  template <class T>
  static std::shared_ptr<T> CreateFromTable(lua_State* L, int idx) {
    const TypeProperties* t = Find<T>();
    if (!t) ThrowNotRegistered(typeid(T).name());
    auto obj = std::make_shared<T>();
    FillFromTable(*t, obj.get(), L, idx);
    return obj;
  }
  template <class T>
  static std::shared_ptr<T> CreateFromTable(const LuaTable& table) {
    lua_State* L = table.L();
    if (!L) return nullptr;
    return detail::KeepTop(L, lua_gettop(L), [&]() -> std::shared_ptr<T> {
      table.Push(L);
      return CreateFromTable<T>(L, lua_gettop(L));
    });
  }

  // The boxed value of a property by name; throws std::runtime_error naming the type and the
  // property when either is unknown.
  static std::any Get(std::type_index type, const void* obj, const std::string& property);
  template <class T>
  static std::any Get(const T& obj, const std::string& property) {
    return Get(std::type_index(typeid(T)), &obj, property);
  }
  // The elements of a list property (records as const E*).
  template <class T>
  static std::vector<std::any> GetList(const T& obj, const std::string& property) {
    std::any v = Get(obj, property);
    if (auto* list = std::any_cast<std::vector<std::any>>(&v)) return std::move(*list);
    ThrowNotList(typeid(T).name(), property);
  }

 private:
  static TypeProperties* RegisterType(const std::string& name, std::type_index type, std::function<std::shared_ptr<void>()> create);
  [[noreturn]] static void ThrowNotRegistered(const char* type);
  [[noreturn]] static void ThrowNotList(const char* type, const std::string& property);
};

}  // namespace engine::lua
