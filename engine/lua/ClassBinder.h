#pragma once
// The class binder: classes with constructors, methods (overloads by count and type), properties
// and fields (read-only or read-write), statics and enums, registered into a State.
//
//   Class<GameVars>(state, "GameVars").StaticField("isDebug", &GameVars::isDebug);
//   Class<Hero, Actor>(state, "Battle.Hero").Method("Attack", &Hero::Attack);
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/BindingTypes.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ObjectTable.h"
#include "engine/lua/Protect.h"

namespace engine::lua {

template <class R, class F>
int CallAndPush(lua_State* L, F&& f) {
  if constexpr (std::is_void_v<R>) {
    f();
    return 0;
  } else {
    PushResult<R>(L, f());
    return 1;
  }
}

// As CallAndPush, for a call on self (stack index 1): see PushResultOf.
template <class R, class T, class F>
int CallAndPushOf(lua_State* L, T& self, F&& f) {
  if constexpr (std::is_void_v<R>) {
    f();
    return 0;
  } else {
    PushResultOf<R>(L, self, f());
    return 1;
  }
}

template <class M>
struct CallOperatorTraits;
template <class R, class C, class... A>
struct CallOperatorTraits<R (C::*)(A...) const> {
  using Ret = R;
  using Args = std::tuple<A...>;
  static constexpr bool member = false;
};
template <class R, class C, class... A>
struct CallOperatorTraits<R (C::*)(A...)> : CallOperatorTraits<R (C::*)(A...) const> {};

// Function pointers, member functions, std::function and lambdas.
template <class F>
struct FnTraits : CallOperatorTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
  static constexpr bool member = false;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
  using Class = C;
  static constexpr bool member = true;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct FnTraits<std::function<R(A...)>> : FnTraits<R (*)(A...)> {};

template <class Tuple>
struct TupleTail {
  using type = std::tuple<>;
};
template <class H, class... T>
struct TupleTail<std::tuple<H, T...>> {
  using type = std::tuple<T...>;
};

// ---- native callables bound to an object

namespace detail {
[[noreturn]] void ThrowObjectGone(const TypeInfo& type);

template <class R, class Args>
struct WeakCall;
template <class R, class... A>
struct WeakCall<R, std::tuple<A...>> {
  template <class T, class Lock, class F>
  static std::function<R(A...)> Make(Lock lock, F fn) {
    return [lock = std::move(lock), fn = std::move(fn)](A... args) -> R {
      auto p = lock();
      if (!p) ThrowObjectGone(TypeOf<T>());
      return fn(*p, std::forward<A>(args)...);
    };
  }
};
}  // namespace detail

// A native callable for the scripts that calls into obj: fn(T&, args...) becomes a
// std::function<R(args...)> holding a weak handle to obj. Called after obj is gone, it is a
// script error naming obj's class, never a call on freed memory.
//
//   .Property("onConnect", +[](NetWork& n) { return BindWeak(&n, [](NetWork& n) { n.onConnect(); }); })
template <class T, class F>
auto BindWeak(T* obj, F fn) {
  static_assert(std::is_base_of_v<engine::Object, T>, "bind a plain object through its shared_ptr");
  using Tr = FnTraits<F>;
  return detail::WeakCall<typename Tr::Ret, typename TupleTail<typename Tr::Args>::type>::template Make<T>(
      [ref = engine::Ref<T>(obj)] { return ref.get(); }, std::move(fn));
}
template <class T, class F>
auto BindWeak(const std::shared_ptr<T>& obj, F fn) {
  using Tr = FnTraits<F>;
  return detail::WeakCall<typename Tr::Ret, typename TupleTail<typename Tr::Args>::type>::template Make<T>(
      [weak = std::weak_ptr<T>(obj)] { return weak.lock(); }, std::move(fn));
}

// The arguments converted left to right (a braced list is evaluated in order), so that a bad
// argument reported is the first one, as Lua's own checks report it.
template <class Args, size_t... I>
auto ConvertArgs(lua_State* L, int first, std::index_sequence<I...>) {
  using Tuple = std::tuple<decltype(GetArg<std::tuple_element_t<I, Args>>(L, 0))...>;
  return Tuple{GetArg<std::tuple_element_t<I, Args>>(L, static_cast<int>(I) + first)...};
}
// A converted argument as parameter P takes it: a converted value moves, a native object (a
// reference) or an lvalue-reference parameter gets the lvalue.
template <class P, class E, class V>
decltype(auto) PassArg(V& v) {
  if constexpr (std::is_reference_v<E> || std::is_lvalue_reference_v<P>) return static_cast<V&>(v);
  else return static_cast<V&&>(v);
}

template <class Tuple>
constexpr int TrailingOptionals() {
  constexpr int n = static_cast<int>(std::tuple_size_v<Tuple>);
  int count = 0;
  [&]<size_t... I>(std::index_sequence<I...>) {
    bool opt[] = {false, kIsOptionalArg<std::decay_t<std::tuple_element_t<I, Tuple>>>...};
    for (int k = n; k >= 1 && opt[k]; --k) ++count;
  }(std::make_index_sequence<n>{});
  return count;
}

// ---- per-state class data

struct Overload {
  virtual ~Overload() = default;
  virtual bool Matches(lua_State* L, int nargs) const = 0;
  virtual int Call(lua_State* L) const = 0;
  // "(number, string) -> boolean", for the script API reference; with params named,
  // "(count: number, text: string) -> boolean".
  virtual std::string Signature() const { return {}; }
  // The number of script arguments it takes (at most).
  virtual int Arity() const = 0;
  // The names of its parameters, for the reference (Class::Params); empty when not given.
  std::vector<ParamName> params;
};

struct MethodSet {
  // How the script calls it, for its argument errors: obj:Name(...) (self is not counted),
  // Class.Name(...), or Class(...) (the class table is not counted).
  enum class Form { kMethod, kStatic, kCall };
  std::string className;
  std::string name;
  Form form = Form::kMethod;
  std::vector<std::unique_ptr<Overload>> overloads;
  // Calls the overload the arguments match; a bad argument reads as Lua's own: "bad argument #2
  // to 'ModuleParams' (number expected, got string)", "calling 'Add' on bad self (...)".
  int Dispatch(lua_State* L) const;
};

struct PropertyData {
  std::function<int(lua_State*, void*)> get;
  std::function<void(lua_State*, void*, int)> set;  // empty: read-only
  std::string (*type)() = nullptr;                   // its value's type word, when known
};

struct StaticPropertyData {
  std::function<int(lua_State*)> get;
  std::function<void(lua_State*, int)> set;  // empty: read-only
  std::string (*type)() = nullptr;            // its value's type word, when known
};

struct ClassData {
  const TypeInfo* type = nullptr;
  std::string name;
  ClassData* base = nullptr;
  int methodsRef = LUA_NOREF;  // instance methods: name -> closure
  int classRef = LUA_NOREF;    // the class table
  std::map<std::string, PropertyData, std::less<>> props;
  std::map<std::string, StaticPropertyData, std::less<>> statics;
  std::map<std::string, std::unique_ptr<MethodSet>, std::less<>> methods;
  std::map<std::string, std::unique_ptr<MethodSet>, std::less<>> staticMethods;
  MethodSet ctor;

  int Index(lua_State* L);
  int NewIndex(lua_State* L);
  int StaticIndex(lua_State* L);
  int StaticNewIndex(lua_State* L);
};

// Creates the per-state data of a class: its metatable, methods table and class table.
ClassData& CreateClass(State& s, const TypeInfo* type, const TypeInfo* base, const std::string& name);
ClassData* FindClass(State& s, const TypeInfo* type);
// Classes without properties (and without bases) index their methods table directly; the
// others through the property lookup. Called when a class builder goes.
void RefreshIndex(State& s, ClassData& c);
// Adds an overload to the named method set and (re)publishes its closure.
void AddMethod(State& s, ClassData& c, const std::string& name, std::unique_ptr<Overload> o, bool isStatic);

template <class F, class Args, int Offset>
struct StaticOverload final : Overload {
  F fn;
  explicit StaticOverload(F f) : fn(std::move(f)) {}
  static constexpr int N = static_cast<int>(std::tuple_size_v<Args>);
  static constexpr int Required = N - TrailingOptionals<Args>();
  bool Matches(lua_State* L, int nargs) const override {
    int n = nargs - Offset;
    if (n < Required || n > N) return false;
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return ((static_cast<int>(I) >= n || IsArg<std::tuple_element_t<I, Args>>(L, static_cast<int>(I) + 1 + Offset)) && ...);
    }(std::make_index_sequence<N>{});
  }
  std::string Signature() const override { return SignatureOf<typename FnTraits<F>::Ret, Args>(params); }
  int Arity() const override { return N; }
  int Call(lua_State* L) const override {
    if (lua_gettop(L) - Offset > N) throw ScriptError("too many arguments");
    return Invoke(L, fn, std::make_index_sequence<N>{});
  }
  template <size_t... I>
  static int Invoke(lua_State* L, const F& f, std::index_sequence<I...>) {
    using R = typename FnTraits<F>::Ret;
    auto args = ConvertArgs<Args>(L, 1 + Offset, std::index_sequence<I...>{});
    using T = decltype(args);
    return CallAndPush<R>(L, [&]() -> decltype(auto) {
      return f(PassArg<std::tuple_element_t<I, Args>, std::tuple_element_t<I, T>>(std::get<I>(args))...);
    });
  }
};

template <class T, class F>
struct InstanceOverload final : Overload {
  using Tr = FnTraits<F>;
  using Args = std::conditional_t<Tr::member, typename Tr::Args, typename TupleTail<typename Tr::Args>::type>;
  using R = typename Tr::Ret;
  static constexpr int N = static_cast<int>(std::tuple_size_v<Args>);
  static constexpr int Required = N - TrailingOptionals<Args>();
  F fn;
  explicit InstanceOverload(F f) : fn(std::move(f)) {}
  bool Matches(lua_State* L, int nargs) const override {
    int n = nargs - 1;
    if (n < Required || n > N || !IsObject(L, 1, &TypeOf<T>())) return false;
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return ((static_cast<int>(I) >= n || IsArg<std::tuple_element_t<I, Args>>(L, static_cast<int>(I) + 2)) && ...);
    }(std::make_index_sequence<N>{});
  }
  std::string Signature() const override { return SignatureOf<R, Args>(params); }
  int Arity() const override { return N; }
  int Call(lua_State* L) const override {
    T& self = ToRef<T>(L, 1);
    if (lua_gettop(L) - 1 > N) throw ScriptError("too many arguments");
    return Invoke(L, self, fn, std::make_index_sequence<N>{});
  }
  template <size_t... I>
  static int Invoke(lua_State* L, T& self, const F& f, std::index_sequence<I...>) {
    auto args = ConvertArgs<Args>(L, 2, std::index_sequence<I...>{});
    using A = decltype(args);
    return CallAndPushOf<R>(L, self, [&]() -> decltype(auto) {
      if constexpr (Tr::member) {
        return (self.*f)(PassArg<std::tuple_element_t<I, Args>, std::tuple_element_t<I, A>>(std::get<I>(args))...);
      } else {
        using P0 = std::tuple_element_t<0, typename Tr::Args>;
        if constexpr (std::is_pointer_v<P0>)
          return f(&self, PassArg<std::tuple_element_t<I, Args>, std::tuple_element_t<I, A>>(std::get<I>(args))...);
        else return f(self, PassArg<std::tuple_element_t<I, Args>, std::tuple_element_t<I, A>>(std::get<I>(args))...);
      }
    });
  }
};

template <class T, class... A>
struct ConstructorFn {
  std::shared_ptr<T> operator()(A... args) const { return std::make_shared<T>(std::forward<A>(args)...); }
};

template <class T, class Base = void>
class Class {
 public:
  Class(State& s, const std::string& name) : state_(s) {
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>);
      TypeInfo& ti = TypeOf<T>();
      ti.base = &TypeOf<Base>();
      ti.upcast = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
      base = &TypeOf<Base>();
    }
    if constexpr (std::is_polymorphic_v<T>) DynamicTypes()[std::type_index(typeid(T))] = &TypeOf<T>();
    data_ = &CreateClass(s, &TypeOf<T>(), base, name);
  }
  ~Class() { RefreshIndex(state_, *data_); }
  Class(const Class&) = delete;
  Class& operator=(const Class&) = delete;

  template <class... A>
  Class& Constructor() {
    using F = std::shared_ptr<T> (*)(A...);
    F f = [](A... args) { return std::make_shared<T>(std::forward<A>(args)...); };
    state_.classes();  // keep order obvious: constructors go to the class table's __call and New
    return Factory(f);
  }

  // A constructor through a factory function (the class table's call and New), whose arguments
  // are the script's: a shared instance, or a class built from converted arguments.
  template <class F>
  Class& Factory(F make) {
    using Args = typename FnTraits<F>::Args;
    auto call = std::make_unique<StaticOverload<F, Args, 1>>(make);
    auto made = std::make_unique<StaticOverload<F, Args, 0>>(make);
    last_ = {call.get(), made.get()};
    AddCtor(std::move(call));
    AddMethod(state_, *data_, "New", std::move(made), true);
    return *this;
  }

  // A member function, or a free function whose first parameter is T& or T*.
  template <class F>
  Class& Method(const std::string& name, F f) {
    auto o = std::make_unique<InstanceOverload<T, F>>(f);
    last_ = {o.get()};
    AddMethod(state_, *data_, name, std::move(o), false);
    return *this;
  }

  template <class F>
  Class& StaticMethod(const std::string& name, F f) {
    using Tr = FnTraits<F>;
    auto o = std::make_unique<StaticOverload<F, typename Tr::Args, 0>>(f);
    last_ = {o.get()};
    AddMethod(state_, *data_, name, std::move(o), true);
    return *this;
  }

  // Names the script parameters of the method, static function or constructor bound just before,
  // for the script API reference (a free function's self parameter is not named):
  //   .Method("PlaySound", &SoundManager::PlaySound).Params("url", "callBack", "fnIOError")
  // A count other than the parameters' is a binding fault, thrown at once. A name made by
  // CallbackParam also gives what a script function passed there is called with.
  template <class... N>
  Class& Params(N... names) {
    NameParams({ParamName(names)...});
    return *this;
  }

  // The reference shows the property, field or static bound just before, a script function held
  // as a bare function, with what the native code calls it with:
  //   .Field("funcOnReadData", &GameNetWork::funcOnReadData).CallbackType<void(NetEventData*)>()
  template <class Sig>
  Class& CallbackType() {
    if (!lastType_) throw std::logic_error("CallbackType without a property before it in " + data_->name);
    *lastType_ = &TypeWordOf<std::function<Sig>>;
    return *this;
  }

  // A property through a getter (member, or free taking T& / T*) and an optional setter.
  template <class G>
  Class& Property(const std::string& name, G getter) {
    PropertyData p;
    p.get = MakeGetter(getter);
    p.type = &TypeWordOf<typename FnTraits<G>::Ret>;
    data_->props[name] = std::move(p);
    lastType_ = &data_->props[name].type;
    return *this;
  }
  template <class G, class S>
  Class& Property(const std::string& name, G getter, S setter) {
    PropertyData p;
    p.get = MakeGetter(getter);
    p.type = &TypeWordOf<typename FnTraits<G>::Ret>;
    p.set = MakeSetter(setter);
    data_->props[name] = std::move(p);
    lastType_ = &data_->props[name].type;
    return *this;
  }

  template <class M, class C>
  Class& Field(const std::string& name, M C::*member, bool readOnly = false) {
    static_assert(std::is_base_of_v<C, T>);
    PropertyData p;
    p.type = &TypeWordOf<M>;
    p.get = [member](lua_State* L, void* self) {
      T& t = *static_cast<T*>(self);
      PushResultOf<M>(L, t, t.*member);  // a pointer field: reached through self
      return 1;
    };
    if (!readOnly) {
      p.set = [member](lua_State* L, void* self, int idx) {
        if constexpr (std::is_copy_assignable_v<M>) static_cast<T*>(self)->*member = GetArg<M>(L, idx);
      };
    }
    data_->props[name] = std::move(p);
    lastType_ = &data_->props[name].type;
    return *this;
  }

  template <class V>
  Class& StaticField(const std::string& name, V* var, bool readOnly = false) {
    StaticPropertyData p;
    p.type = &TypeWordOf<V>;
    p.get = [var](lua_State* L) {
      // An object in static storage outlives the scripts: a borrow.
      if constexpr (std::is_class_v<V> && !HasStack<std::remove_cv_t<V>>::value) Stack<Borrowed<V>>::Push(L, Borrow(var));
      else PushResult<V&>(L, *var);
      return 1;
    };
    if (!readOnly) {
      p.set = [var](lua_State* L, int idx) {
        if constexpr (std::is_copy_assignable_v<V>) *var = GetArg<V>(L, idx);
        else (void)var, (void)L, (void)idx;
      };
    }
    data_->statics[name] = std::move(p);
    lastType_ = &data_->statics[name].type;
    return *this;
  }

  template <class G>
  Class& StaticProperty(const std::string& name, G getter) {
    StaticPropertyData p;
    p.type = &TypeWordOf<decltype(getter())>;
    p.get = [getter](lua_State* L) {
      PushResult<decltype(getter())>(L, getter());
      return 1;
    };
    data_->statics[name] = std::move(p);
    lastType_ = &data_->statics[name].type;
    return *this;
  }
  template <class G, class S>
  Class& StaticProperty(const std::string& name, G getter, S setter) {
    StaticProperty(name, getter);
    using V = std::decay_t<std::tuple_element_t<0, typename FnTraits<S>::Args>>;
    data_->statics[name].set = [setter](lua_State* L, int idx) { setter(GetArg<V>(L, idx)); };
    lastType_ = &data_->statics[name].type;
    return *this;
  }

  // Objects of T can be walked by LuaIteration (T has begin() and end()).
  Class& Enumerable() {
    TypeOf<T>().enumerate = &MakeContainerEnumeratorFor;
    return *this;
  }

  ClassData& data() { return *data_; }

 private:
  static std::unique_ptr<Enumerator> MakeContainerEnumeratorFor(void* obj, const std::shared_ptr<void>& keep,
                                                                const std::shared_ptr<engine::detail::Life>& life);

  void AddCtor(std::unique_ptr<Overload> o) { data_->ctor.overloads.push_back(std::move(o)); }
  void NameParams(std::vector<ParamName> names) {
    if (last_.empty()) throw std::logic_error("Params without a method before it in " + data_->name);
    for (Overload* o : last_) {
      if (o->Arity() != static_cast<int>(names.size()))
        throw std::logic_error("Params gives " + std::to_string(names.size()) + " names for " + std::to_string(o->Arity()) +
                               " parameters in " + data_->name);
      o->params = names;
    }
  }

  template <class G>
  static std::function<int(lua_State*, void*)> MakeGetter(G g) {
    using Tr = FnTraits<G>;
    using R = typename Tr::Ret;
    return [g](lua_State* L, void* self) {
      T& t = *static_cast<T*>(self);
      if constexpr (Tr::member) PushResultOf<R>(L, t, (t.*g)());
      else if constexpr (std::is_pointer_v<std::tuple_element_t<0, typename Tr::Args>>) PushResultOf<R>(L, t, g(&t));
      else PushResultOf<R>(L, t, g(t));
      return 1;
    };
  }

  template <class S>
  static std::function<void(lua_State*, void*, int)> MakeSetter(S s) {
    using Tr = FnTraits<S>;
    return [s](lua_State* L, void* self, int idx) {
      T& t = *static_cast<T*>(self);
      if constexpr (Tr::member) {
        using V = std::tuple_element_t<0, typename Tr::Args>;
        (t.*s)(GetArg<V>(L, idx));
      } else {
        using V = std::tuple_element_t<1, typename Tr::Args>;
        if constexpr (std::is_pointer_v<std::tuple_element_t<0, typename Tr::Args>>) s(&t, GetArg<V>(L, idx));
        else s(t, GetArg<V>(L, idx));
      }
    };
  }

  State& state_;
  ClassData* data_;
  // The overloads the last Method, StaticMethod or Constructor added (Params names them); owned
  // by data_, which outlives this builder.
  std::vector<Overload*> last_;
  // The type word of the last property, field or static (CallbackType sets it); in data_'s maps.
  std::string (**lastType_)() = nullptr;
};

// A global table of named numbers ("LanguageType.cn_cn").
void Enum(State& s, const std::string& name, std::initializer_list<std::pair<const char*, lua_Number>> values);

// A plain C function as a global of a dotted name.
void RegisterFunction(State& s, const std::string& dottedName, lua_CFunction fn);

}  // namespace engine::lua

#include "engine/lua/Enumerator.h"

namespace engine::lua {
template <class T, class Base>
std::unique_ptr<Enumerator> Class<T, Base>::MakeContainerEnumeratorFor(void* obj, const std::shared_ptr<void>& keep,
                                                                       const std::shared_ptr<engine::detail::Life>& life) {
  return MakeContainerEnumerator<T>(obj, keep, life);
}
}  // namespace engine::lua
