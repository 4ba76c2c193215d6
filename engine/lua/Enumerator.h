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
  ContainerEnumerator(C* c, std::shared_ptr<void> keep) : c_(c), keep_(std::move(keep)) {}
  bool MoveNext() override {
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
      PushResult<decltype(it_->second)&>(L, it_->second);
    } else {
      PushResult<decltype(*it_)>(L, *it_);
    }
  }

 private:
  C* c_;
  std::shared_ptr<void> keep_;
  typename C::iterator it_{};
  bool started_ = false;
};

template <class C>
std::unique_ptr<Enumerator> MakeContainerEnumerator(void* obj, const std::shared_ptr<void>& keep) {
  return std::make_unique<ContainerEnumerator<C>>(static_cast<C*>(obj), keep);
}

}  // namespace engine::lua
