#pragma once
// Native enumerators handed to scripts (LuaIteration): a sequence gives its items, a dictionary
// its keys and values.
#include <memory>
#include <type_traits>

#include "engine/lua/LuaStack.h"

namespace engine::lua {

class Enumerator {
 public:
  virtual ~Enumerator() = default;
  virtual bool MoveNext() = 0;
  virtual bool IsDictionary() const = 0;
  // Pushes the current item, or the current key and value for a dictionary.
  virtual void PushCurrent(lua_State* L) = 0;
};

template <class C, class = void>
struct IsDictionaryType : std::false_type {};
template <class C>
struct IsDictionaryType<C, std::void_t<typename C::mapped_type>> : std::true_type {};

template <class C>
class ContainerEnumerator final : public Enumerator {
 public:
  ContainerEnumerator(C* c, std::shared_ptr<void> keep, std::shared_ptr<engine::detail::Life> life)
      : c_(c), keep_(std::move(keep)), life_(std::move(life)) {}
  bool MoveNext() override {
    if (life_ && !life_->alive) throw ScriptError("the enumerated object has been destroyed");
    if (!started_) {
      it_ = c_->begin();
      started_ = true;
    } else if (it_ != c_->end()) {
      ++it_;
    }
    return it_ != c_->end();
  }
  bool IsDictionary() const override { return IsDictionaryType<C>::value; }
  void PushCurrent(lua_State* L) override {
    if constexpr (IsDictionaryType<C>::value) {
      PushResult<decltype(it_->first)>(L, it_->first);
      PushItem<decltype(it_->second)&>(L, it_->second);
    } else {
      PushItem<decltype(*it_)>(L, *it_);
    }
  }

 private:
  // An element object lives in the container: it shares the container's share and lifetime.
  template <class R, class V>
  void PushItem(lua_State* L, V&& v) {
    using D = std::decay_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<D> && !HasStack<D>::value)
      detail::PushObjectIn(L, std::addressof(v), keep_, 0, life_);
    else if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>)
      detail::PushObjectIn(L, v, keep_, 0, life_);
    else
      PushResult<R>(L, std::forward<V>(v));
  }

  C* c_;
  std::shared_ptr<void> keep_;
  std::shared_ptr<engine::detail::Life> life_;
  typename C::iterator it_{};
  bool started_ = false;
};

template <class C>
std::unique_ptr<Enumerator> MakeContainerEnumerator(void* obj, const std::shared_ptr<void>& keep,
                                                    const std::shared_ptr<engine::detail::Life>& life) {
  return std::make_unique<ContainerEnumerator<C>>(static_cast<C*>(obj), keep, life);
}

}  // namespace engine::lua
