#pragma once
// What the scripts see of a native type, as a word for the script API reference: "number",
// "string", "boolean", "function", "table", a bound class's name, "any" when the layer cannot
// tell; "T?" for an optional value. Read when the reference is written, after every class is
// bound, so class names are known.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/ObjectTable.h"
#include "engine/scene/Object.h"

namespace engine::lua {

namespace detail {
template <class T>
struct TypeWord {
  static std::string Get() {
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<D>) return "";
    else if constexpr (std::is_same_v<D, bool>) return "boolean";
    else if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) return "number";
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                       std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
      return "string";
    else if constexpr (std::is_same_v<D, LuaFunction>) return "function";
    else if constexpr (std::is_same_v<D, LuaTable>) return "table";
    else if constexpr (std::is_pointer_v<D>) {
      using P = std::remove_cv_t<std::remove_pointer_t<D>>;
      if constexpr (std::is_class_v<P>) return Named<P>();
      else return "any";
    } else if constexpr (std::is_class_v<D>) return Named<D>();
    else return "any";
  }
  template <class C>
  static std::string Named() {
    const std::string& name = TypeOf<C>().name;
    return name.empty() ? "any" : name;
  }
};
template <class T>
struct TypeWord<std::optional<T>> {
  static std::string Get() { return TypeWord<std::remove_cvref_t<T>>::Get() + "?"; }
};
template <class T>
struct TypeWord<std::shared_ptr<T>> {
  static std::string Get() { return TypeWord<T*>::Get(); }
};
template <class T>
struct TypeWord<engine::Ref<T>> {
  static std::string Get() { return TypeWord<T*>::Get(); }
};
// A native callback type shows what the script function is called with: "function(number, string)"
// (and "-> boolean" when it must give something back).
template <class R, class... A>
struct TypeWord<std::function<R(A...)>> {
  static std::string Get() {
    std::string s = "function(";
    size_t i = 0;
    ((s += (i++ ? ", " : "") + TypeWord<std::remove_cvref_t<A>>::Get()), ...);
    s += ")";
    std::string r = TypeWord<std::remove_cvref_t<R>>::Get();
    if (!r.empty()) s += " -> " + r;
    return s;
  }
};
template <class T, class Al>
struct TypeWord<std::vector<T, Al>> {
  static std::string Get() { return "table"; }
};
template <class K, class V, class C, class Al>
struct TypeWord<std::map<K, V, C, Al>> {
  static std::string Get() { return "table"; }
};
template <class K, class V, class H, class E, class Al>
struct TypeWord<std::unordered_map<K, V, H, E, Al>> {
  static std::string Get() { return "table"; }
};
}  // namespace detail

template <class T>
std::string TypeWordOf() {
  return detail::TypeWord<std::remove_cvref_t<T>>::Get();
}

// A parameter's name for the reference, with the type it shows when the native type says too
// little (a script function taken as a bare function): see CallbackParam.
struct ParamName {
  std::string name;
  std::string (*type)() = nullptr;
  ParamName(const char* n) : name(n) {}  // NOLINT: a plain name converts
  ParamName(std::string n) : name(std::move(n)) {}  // NOLINT
};

// A parameter taking a script function, named with what the native code calls it with:
//   .Params("msgId", CallbackParam<void(NetEventData*)>("funCallBack"))
// reads "funCallBack: function(NetEventData)".
template <class Sig>
ParamName CallbackParam(std::string name) {
  ParamName p(std::move(name));
  p.type = &TypeWordOf<std::function<Sig>>;
  return p;
}

namespace detail {
// The word of a parameter: its own type's, or the one its name gives (optional when its own is).
inline std::string ParamWord(std::string native, const ParamName* name) {
  if (!name || !name->type) return native;
  std::string word = name->type();
  if (!native.empty() && native.back() == '?') word += "?";
  return word;
}
}  // namespace detail

// "(number, string?) -> boolean" for arguments Args (a tuple) and result R; with names (one per
// argument, or none), "(count: number, text: string?) -> boolean".
template <class R, class Args>
std::string SignatureOf(const std::vector<ParamName>& names = {}) {
  std::string s = "(";
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((s += (I ? ", " : "") + (I < names.size() ? names[I].name + ": " : std::string()) +
           detail::ParamWord(TypeWordOf<std::tuple_element_t<I, Args>>(), I < names.size() ? &names[I] : nullptr)),
     ...);
  }(std::make_index_sequence<std::tuple_size_v<Args>>{});
  s += ")";
  std::string r = TypeWordOf<R>();
  if (!r.empty()) s += " -> " + r;
  return s;
}

}  // namespace engine::lua
