#pragma once
// The hand-out tokens of a pool: each hand-out of an object gets a token no earlier hand-out had,
// and taking the object back voids it. A holder returns the object with its token; a stale token
// (the object came back since, and may be someone else's now), a missing one for an object that is
// out, or a second return of a parked object is ignored with a warning, so one object never has two
// owners. Only an object the pool never handed out joins it without a token. Objects are known by
// address; a shared object is also watched through a weak handle, so an address the allocator
// reused for another object is not mistaken for the old one.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/runtime/Debug.h"

using PoolToken = uint64_t;

class PoolTokens {
 public:
  // No token: an object the pool never handed out, joining it.
  static constexpr PoolToken kNoToken = 0;

  explicit PoolTokens(std::string poolName) : name_(std::move(poolName)) {}

  // The object goes out: a fresh token.
  PoolToken HandOut(const void* obj, std::weak_ptr<const void> watch = {}, bool watched = false) {
    Prune();
    Entry& e = entries_[obj];
    e.token = ++next_;
    e.watch = std::move(watch);
    e.watched = watched;
    return e.token;
  }

  // The token of the object's current hand-out; kNoToken when it is parked or not this pool's.
  PoolToken TokenOf(const void* obj) const {
    const Entry* e = Find(obj);
    return e ? e->token : kNoToken;
  }
  bool IsParked(const void* obj) const {
    const Entry* e = Find(obj);
    return e && e->token == kNoToken;
  }

  // Whether the pool may take the object back: not parked already, and the token of its current
  // hand-out (none only for an object never handed out). A refusal is logged. On acceptance the
  // object counts as parked.
  bool TakeBack(const void* obj, PoolToken token, std::weak_ptr<const void> watch = {}, bool watched = false) {
    Entry* e = Find(obj);
    if (e && e->token == kNoToken) {
      engine::Debug::LogWarning(name_ + ": an object returned while parked is ignored");
      return false;
    }
    if (token == kNoToken && e) {
      engine::Debug::LogWarning(name_ + ": a return without the token of its hand-out is ignored");
      return false;
    }
    if (token != kNoToken && (!e || e->token != token)) {
      engine::Debug::LogWarning(name_ + ": a return with a stale token is ignored (the object is no longer the caller's)");
      return false;
    }
    Entry& slot = entries_[obj];
    slot.token = kNoToken;
    slot.watch = std::move(watch);
    slot.watched = watched;
    return true;
  }

  // The pool let go of the object (dropped, destroyed, handed to a clear callback).
  void Forget(const void* obj) { entries_.erase(obj); }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    PoolToken token = kNoToken;
    std::weak_ptr<const void> watch;
    bool watched = false;
    bool gone() const { return watched && watch.expired(); }
  };

  const Entry* Find(const void* obj) const {
    auto it = entries_.find(obj);
    return it == entries_.end() || it->second.gone() ? nullptr : &it->second;
  }
  Entry* Find(const void* obj) {
    auto it = entries_.find(obj);
    if (it == entries_.end()) return nullptr;
    if (it->second.gone()) {
      entries_.erase(it);
      return nullptr;
    }
    return &it->second;
  }
  // Drops the entries of watched objects that are gone, whenever the table has doubled.
  void Prune() {
    if (entries_.size() < pruneAt_) return;
    std::erase_if(entries_, [](const auto& kv) { return kv.second.gone(); });
    pruneAt_ = std::max<size_t>(64, entries_.size() * 2);
  }

  std::string name_;
  std::unordered_map<const void*, Entry> entries_;
  PoolToken next_ = kNoToken;
  size_t pruneAt_ = 64;
};
