#include "engine/lua/ObjectTable.h"

#include "engine/lua/LuaState.h"

namespace engine::lua {

namespace {
char kObjectTableKey;
char kMetatablesKey;

}  // namespace

std::unordered_map<std::type_index, TypeInfo*>& DynamicTypes() {
  static std::unordered_map<std::type_index, TypeInfo*> types;
  return types;
}

void* CastTo(const TypeInfo* from, void* p, const TypeInfo* to) {
  while (from) {
    if (from == to) return p;
    if (!from->upcast) return nullptr;
    p = from->upcast(p);
    from = from->base;
  }
  return nullptr;
}

bool IsA(const TypeInfo* from, const TypeInfo* to) {
  for (; from; from = from->base)
    if (from == to) return true;
  return false;
}

const TypeInfo* RootOf(const TypeInfo* type) {
  while (type->base && type->upcast) type = type->base;
  return type;
}

ObjectTable::ObjectTable(lua_State* L) : L_(L) {
  lua_newtable(L);  // ubox: index -> userdata, weak values
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  uboxRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

  lua_pushlightuserdata(L, &kObjectTableKey);
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_pushlightuserdata(L, &kMetatablesKey);
  lua_newtable(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

ObjectTable::~ObjectTable() {
  if (cacheTable_ == this) {
    cacheL_ = nullptr;
    cacheTable_ = nullptr;
  }
}

ObjectTable* ObjectTable::OfSlow(lua_State* L) {
  lua_pushlightuserdata(L, &kObjectTableKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* t = static_cast<ObjectTable*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (t && t->L_ == L) {  // only main threads: a collected coroutine's address may be reused
    cacheL_ = L;
    cacheTable_ = t;
  }
  return t;
}

bool ObjectTable::PushMetatable(lua_State* L, const TypeInfo* type) {
  lua_pushlightuserdata(L, &kMetatablesKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

void ObjectTable::RegisterMetatable(lua_State* L, const TypeInfo* type) {
  ObjectTable* t = Of(L);
  lua_pushlightuserdata(L, &kMetatablesKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
  lua_rawget(L, -2);
  if (t && lua_istable(L, -1)) t->metatables_.erase(lua_topointer(L, -1));  // replaced
  lua_pop(L, 1);
  lua_pushcfunction(L, GcMetamethod);  // every object userdata reports its collection
  lua_setfield(L, -3, "__gc");
  lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
  lua_pushvalue(L, -3);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  if (t) t->metatables_.insert(lua_topointer(L, -1));
  lua_pop(L, 1);
}

// The new userdata is allocated before any entry is made or changed, and the entry is looked up
// again after it: the allocation may run script finalizers, which may push objects (growing
// entries_, even pushing this object) or raise (nothing half-made is left then).
void ObjectTable::Push(lua_State* L, void* ptr, const TypeInfo* type, const void* /*identity*/,
                       std::shared_ptr<engine::detail::Life> life, std::shared_ptr<void> keep) {
  const TypeInfo* root = RootOf(type);
  const Key key{CastTo(type, ptr, root), root};
  ObjectUserdata* fresh = nullptr;  // on the stack top once allocated
  while (true) {
    int index = -1;
    auto it = backMap_.find(key);
    if (it != backMap_.end()) {
      Entry& e = entries_[it->second];
      bool related = IsA(e.type, type) || IsA(type, e.type);
      bool stale = !related || (e.life && !e.life->alive) || (e.life && life && e.life != life);
      if (stale) {
        RemoveAt(it->second);  // an old object at the same address
      } else {
        index = it->second;
        if (keep && !e.keep) e.keep = std::move(keep);  // an owning push takes ownership
        if (life && !e.life) e.life = std::move(life);
        // Known so far as a base: the entry (and its userdata) become the derived class.
        bool derived = type != e.type && IsA(type, e.type);
        if (derived) {
          e.type = type;
          e.ptr = ptr;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, uboxRef_);
        lua_rawgeti(L, -1, index);
        if (lua_isuserdata(L, -1)) {
          lua_remove(L, -2);
          if (fresh) lua_remove(L, -2);  // not needed: the object has its userdata
          if (derived && PushMetatable(L, type)) lua_setmetatable(L, -2);
          return;
        }
        lua_pop(L, 2);
        ++e.gen;  // the old userdata is gone; its queued release must not free the new one
      }
    }
    const TypeInfo* shown = index >= 0 ? entries_[index].type : type;
    if (!fresh) {
      if (!PushMetatable(L, shown))
        throw std::runtime_error("class not bound to Lua: " + (shown->name.empty() ? std::string("(unnamed)") : shown->name));
      lua_pop(L, 1);
      fresh = static_cast<ObjectUserdata*>(lua_newuserdata(L, sizeof(ObjectUserdata)));
      fresh->index = -1;
      fresh->gen = 0;
      continue;  // look again: finalizers may have run
    }
    if (!PushMetatable(L, shown)) {
      lua_pop(L, 1);
      throw std::runtime_error("class not bound to Lua: " + (shown->name.empty() ? std::string("(unnamed)") : shown->name));
    }
    if (index < 0) {
      if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
      } else {
        index = static_cast<int>(entries_.size());
        entries_.emplace_back();
      }
      Entry& e = entries_[index];
      e.ptr = ptr;
      e.type = type;
      e.identity = key.address;
      e.root = root;
      e.life = std::move(life);
      e.keep = std::move(keep);
      e.used = true;
      ++e.gen;
      backMap_[key] = index;
    }
    // From here on no call allocates but the slot's store in ubox (a table resize): should it
    // raise, the userdata already reports its collection and the entry is released then.
    fresh->index = index;
    fresh->gen = entries_[index].gen;
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, uboxRef_);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
    return;
  }
}

void ObjectTable::PushMember(lua_State* L, int ownerIdx, void* ptr, const TypeInfo* type,
                             std::shared_ptr<engine::detail::Life> life) {
  std::shared_ptr<void> keep;
  if (const Entry* owner = EntryAt(L, ownerIdx)) {
    keep = owner->keep;
    if (!life) life = owner->life;
  }
  Push(L, ptr, type, ptr, std::move(life), std::move(keep));
}

bool ObjectTable::OwnsSlow(lua_State* L, int idx, void* ud) {
  if (lua_type(L, idx) != LUA_TUSERDATA || lua_objlen(L, idx) != sizeof(ObjectUserdata) || !lua_getmetatable(L, idx))
    return false;
  bool ours = metatables_.count(lua_topointer(L, -1)) != 0;
  lua_pop(L, 1);
  if (ours) lastBlock_ = ud;
  return ours;
}

int ObjectTable::IndexAt(lua_State* L, int idx) {
  if (!Owns(L, idx)) return -1;
  auto* ud = static_cast<ObjectUserdata*>(lua_touserdata(L, idx));
  if (ud->index < 0 || ud->index >= static_cast<int>(entries_.size())) return -1;
  const Entry& e = entries_[ud->index];
  if (!e.used || e.gen != ud->gen) return -1;
  return ud->index;
}

ObjectTable::Entry* ObjectTable::EntryAt(lua_State* L, int idx) {
  int i = IndexAt(L, idx);
  return i < 0 ? nullptr : &entries_[i];
}

const ObjectTable::Entry* ObjectTable::At(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size()) || !entries_[index].used) return nullptr;
  return &entries_[index];
}

bool ObjectTable::IsDestroyedAt(int index) const {
  const Entry* e = At(index);
  return e && e->life && !e->life->alive;
}

void ObjectTable::RemoveAt(int index) {
  if (!At(index)) return;
  lua_State* L = L_;
  lua_rawgeti(L, LUA_REGISTRYINDEX, uboxRef_);
  lua_rawgeti(L, -1, index);
  if (auto* ud = static_cast<ObjectUserdata*>(lua_touserdata(L, -1))) {
    if (ud->index == index && ud->gen == entries_[index].gen) ud->index = -1;  // the userdata is dead now
  }
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_rawseti(L, -2, index);
  lua_pop(L, 1);
  Free(index);
}

void ObjectTable::RemoveObjectAt(lua_State* L, int idx) {
  int i = IndexAt(L, idx);
  if (i >= 0) RemoveAt(i);
}

void ObjectTable::Free(int index) {
  Entry& e = entries_[index];
  auto it = backMap_.find(Key{e.identity, e.root});
  if (it != backMap_.end() && it->second == index) backMap_.erase(it);
  uint32_t gen = e.gen + 1;
  std::shared_ptr<void> keep = std::move(e.keep);
  e = Entry{};
  e.gen = gen;
  freeList_.push_back(index);
  keep.reset();  // last: releasing an owned object may run arbitrary destructors
}

void ObjectTable::QueueRelease(int index, uint32_t gen) { pending_.emplace_back(index, gen); }

int ObjectTable::GcMetamethod(lua_State* L) {
  ObjectTable* t = Of(L);
  if (!t || !t->Owns(L, 1)) return 0;
  auto* ud = static_cast<ObjectUserdata*>(lua_touserdata(L, 1));
  if (ud == t->lastBlock_) t->lastBlock_ = nullptr;  // its memory may hold another value next
  if (ud->index >= 0) t->QueueRelease(ud->index, ud->gen);
  return 0;
}

void ObjectTable::Collect() {
  if (pending_.empty()) return;
  std::vector<std::pair<int, uint32_t>> pending;
  pending.swap(pending_);
  for (auto [index, gen] : pending) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) continue;
    Entry& e = entries_[index];
    if (!e.used || e.gen != gen) continue;
    // Still no userdata for it (a push after the collection would have bumped gen).
    Free(index);
  }
}

}  // namespace engine::lua
