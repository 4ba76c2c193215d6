#pragma once
// The table of native objects held by scripts: one userdata per object and class hierarchy, an
// indexable list of entries, removal of entries whose engine object was destroyed, and a queue of
// entries whose userdata Lua collected, released by Collect().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <lua.hpp>

#include "engine/scene/Object.h"

namespace engine::lua {

class Enumerator;

// What the layer knows of one native type bound to Lua.
struct TypeInfo {
  std::string name;  // Lua class name ("LoadUtil.LoaderTools")
  const TypeInfo* base = nullptr;
  void* (*upcast)(void*) = nullptr;  // pointer of this type to pointer of base
  // When set, LuaIteration can enumerate objects of this type (an object with its ownership share
  // and lifetime, which its items share).
  std::unique_ptr<Enumerator> (*enumerate)(void* obj, const std::shared_ptr<void>& keep,
                                           const std::shared_ptr<engine::detail::Life>& life) = nullptr;
};

template <class T>
inline TypeInfo typeInfoOf{};

template <class T>
inline TypeInfo& TypeOf() {
  return typeInfoOf<T>;
}

// Dynamic types of polymorphic objects, so that an object pushed through a base pointer gets the
// metatable of its most derived bound class.
std::unordered_map<std::type_index, TypeInfo*>& DynamicTypes();

// Casts p of type from to type to along the base chain; null when to is not a base of from.
void* CastTo(const TypeInfo* from, void* p, const TypeInfo* to);
bool IsA(const TypeInfo* from, const TypeInfo* to);
// The topmost bound base of type (type itself when it has none).
const TypeInfo* RootOf(const TypeInfo* type);

// The block inside each object userdata.
struct ObjectUserdata {
  int32_t index;
  uint32_t gen;
};

class ObjectTable {
 public:
  struct Entry {
    void* ptr = nullptr;
    const TypeInfo* type = nullptr;
    const void* identity = nullptr;  // the object's address as its root class
    const TypeInfo* root = nullptr;   // RootOf(type)
    std::shared_ptr<engine::detail::Life> life;  // set for engine objects
    std::shared_ptr<void> keep;                 // set when the table shares ownership
    uint32_t gen = 0;
    bool used = false;
  };

  explicit ObjectTable(lua_State* L);
  ~ObjectTable();

  // Pushes the one userdata of the object (creating it on first push). The object is named by its
  // address as its root class together with that root class, so an object pushed as a base and
  // as itself is one userdata, while a member at its owner's address is another; ptr as type
  // says it all (identity is accepted for callers that have it and not needed). life is its
  // engine lifetime, if any; keep an ownership share, taken over also when the object is already
  // held without one.
  void Push(lua_State* L, void* ptr, const TypeInfo* type, const void* identity,
            std::shared_ptr<engine::detail::Life> life, std::shared_ptr<void> keep);
  // Pushes an object that lies inside the storage of the object userdata at ownerIdx (a member):
  // its own userdata, sharing the owner's ownership share and, unless life is its own, the
  // owner's lifetime, so it keeps the owner alive or turns invalid with it.
  void PushMember(lua_State* L, int ownerIdx, void* ptr, const TypeInfo* type,
                  std::shared_ptr<engine::detail::Life> life);

  // The value at idx is an object userdata of this table, known by its metatable (and block
  // size). The block last recognised is remembered until its userdata is collected.
  bool Owns(lua_State* L, int idx) {
    void* ud = lua_touserdata(L, idx);
    return ud && (ud == lastBlock_ || OwnsSlow(L, idx, ud));
  }

  // The entry of the object userdata at idx, or null when idx is not one of ours or its entry
  // was removed.
  Entry* EntryAt(lua_State* L, int idx);
  // As EntryAt, for the userdata block ud already taken from idx.
  Entry* EntryOf(lua_State* L, int idx, ObjectUserdata* ud) {
    if ((ud != lastBlock_ && !OwnsSlow(L, idx, ud)) || ud->index < 0 || ud->index >= static_cast<int>(entries_.size()))
      return nullptr;
    Entry& e = entries_[ud->index];
    if (!e.used || e.gen != ud->gen) return nullptr;
    return &e;
  }
  int IndexAt(lua_State* L, int idx);

  // Positions 0 .. size()-1; free positions are reused.
  int size() const { return static_cast<int>(entries_.size()); }
  // Number of objects currently held (the object-to-reference map).
  int count() const { return static_cast<int>(backMap_.size()); }
  const Entry* At(int index) const;
  // The entry at index holds an engine object that has been destroyed.
  bool IsDestroyedAt(int index) const;
  // Removes the entry and drops the script's reference: the userdata turns dead.
  void RemoveAt(int index);
  // Removes the entry of the object userdata at idx (an enumerator at its end).
  void RemoveObjectAt(lua_State* L, int idx);

  // Called from the userdata's __gc: the entry is released by the next Collect().
  void QueueRelease(int index, uint32_t gen);
  // The __gc of every object userdata: queues the entry's release.
  static int GcMetamethod(lua_State* L);
  // Releases every queued entry.
  void Collect();
  int pendingReleases() const { return static_cast<int>(pending_.size()); }

  // The metatable registered for type in this state (pushed), or false when none.
  static bool PushMetatable(lua_State* L, const TypeInfo* type);
  // Registers the table on the top of the stack (popped) as the metatable of type.
  static void RegisterMetatable(lua_State* L, const TypeInfo* type);

  // The object table of the state that owns L (any of its threads).
  static ObjectTable* Of(lua_State* L) {
    if (cacheL_ == L) return cacheTable_;
    return OfSlow(L);
  }

 private:
  void Free(int index);
  bool OwnsSlow(lua_State* L, int idx, void* ud);
  static ObjectTable* OfSlow(lua_State* L);
  static inline lua_State* cacheL_ = nullptr;
  static inline ObjectTable* cacheTable_ = nullptr;

  struct Key {
    const void* address;
    const TypeInfo* root;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.address) ^ (std::hash<const void*>()(k.root) * 31);
    }
  };

  lua_State* L_;
  int uboxRef_ = LUA_NOREF;
  std::vector<Entry> entries_;
  std::vector<int> freeList_;
  std::unordered_map<Key, int, KeyHash> backMap_;
  std::vector<std::pair<int, uint32_t>> pending_;
  std::unordered_set<const void*> metatables_;  // the object metatables of this state
  const void* lastBlock_ = nullptr;
};

}  // namespace engine::lua
