/*
 * Exposes protobuf messages to Lua scripts through descriptors and reflection, without code per
 * message type. Messages and their repeated fields travel as userdata of the object table, and one
 * set of metamethods serves every message type. Each such userdata shares ownership of the root
 * message, so a nested message or a list stays usable after the script drops its parent. Classes
 * are bound either at once for a file or on first access for the generated pool, and both ways end
 * in the same class table, whose constructor pushes a new message. A metatable must be registered
 * before an object of its type is pushed, which the Ensure functions see to.
 */
#include "engine/lua/MessageBinding.h"

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/dynamic_message.h>

#include "engine/lua/Enumerator.h"
#include "engine/lua/ProtoField.h"
#include "engine/lua/Protect.h"

namespace engine::lua {

namespace {
namespace gp = google::protobuf;

// A repeated field of a message, handed to scripts as a list they read, add to and clear.
struct ProtoList {
  // Holds the root message, which may enclose msg, so the raw pointer below does not outlive its
  // tree.
  std::shared_ptr<gp::Message> owner;
  gp::Message* msg;
  const gp::FieldDescriptor* field;
};

// The one list object of each (message, field) while scripts hold it, so that a member read twice
// gives the same list.
std::shared_ptr<ProtoList> ListFor(const std::shared_ptr<gp::Message>& owner, gp::Message* msg,
                                   const gp::FieldDescriptor* f) {
  // Weak pointers keep this cache from prolonging a message's life: the list owns its root, and
  // the script's userdata owns the list.
  static std::map<std::pair<const gp::Message*, const gp::FieldDescriptor*>, std::weak_ptr<ProtoList>> lists;
  auto& slot = lists[{msg, f}];
  if (std::shared_ptr<ProtoList> list = slot.lock()) return list;
  auto list = std::make_shared<ProtoList>(ProtoList{owner, msg, f});
  slot = list;
  // Sweeps expired slots only when an insertion brings the size to a multiple of 64 above 64, so
  // first at 128, then at 192. The new slot survives because the local list still holds it.
  if (lists.size() > 64 && lists.size() % 64 == 0)
    std::erase_if(lists, [](const auto& kv) { return kv.second.expired(); });
  return list;
}

TypeInfo& MessageBase() {
  static TypeInfo& t = [&]() -> TypeInfo& {
    TypeInfo& b = TypeOf<gp::Message>();
    b.name = "Message";
    return b;
  }();
  return t;
}

// No pointer adjustment is needed, as message entries already store a gp::Message pointer. The
// function must still be set: without an upcast, CastTo gives null and RootOf stops at the derived
// type instead of Message.
void* Identity(void* p) { return p; }

// One TypeInfo per message type, created on first use.
TypeInfo* TypeFor(const gp::Descriptor* d) {
  // The unique_ptr keeps each TypeInfo at a fixed address while the map grows. Metatables are
  // registered under that address, and entries point to it.
  static std::map<const gp::Descriptor*, std::unique_ptr<TypeInfo>> types;
  auto& slot = types[d];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = d->full_name();
    slot->base = &MessageBase();
    slot->upcast = &Identity;
  }
  return slot.get();
}

// Descriptors of the generated pool get their compiled classes, others a dynamic implementation.
// The dynamic factory is static because it owns the prototypes and must outlive the messages made
// from them.
gp::MessageFactory* FactoryFor(const gp::Descriptor* d) {
  if (d->file()->pool() == gp::DescriptorPool::generated_pool()) return gp::MessageFactory::generated_factory();
  static gp::DynamicMessageFactory dynamic;
  return &dynamic;
}

void PushMessageObject(lua_State* L, const std::shared_ptr<gp::Message>& owner, gp::Message* msg);

int ListIndex(lua_State* L);
int ListLen(lua_State* L);
int ListNewIndex(lua_State* L);

TypeInfo& ListType() {
  TypeInfo& t = TypeOf<ProtoList>();
  t.name = "MessageList";
  return t;
}

// Has to run before a list is pushed, since Push throws for a type without a metatable.
// PushMetatable leaves a value on the stack only when it returns true, hence the single pop there;
// RegisterMetatable pops the new table.
void EnsureListMetatable(lua_State* L) {
  if (ObjectTable::PushMetatable(L, &ListType())) {
    lua_pop(L, 1);
    return;
  }
  lua_newtable(L);
  lua_pushcfunction(L, ListIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, ListNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, ListLen);
  lua_setfield(L, -2, "__len");
  lua_pushcfunction(L, ObjectTable::GcMetamethod);
  lua_setfield(L, -2, "__gc");
  ObjectTable::RegisterMetatable(L, &ListType());
}

// Pushes one value: an index of 0 or more selects an element of a repeated field, a negative one
// reads a singular field. The caller checks the range.
void PushField(lua_State* L, const std::shared_ptr<gp::Message>& owner, gp::Message* msg, const gp::FieldDescriptor* f, int index) {
  const gp::Reflection* r = msg->GetReflection();
  using T = gp::FieldDescriptor;
  bool rep = index >= 0;
  switch (f->cpp_type()) {
    case T::CPPTYPE_INT32: lua_pushnumber(L, rep ? r->GetRepeatedInt32(*msg, f, index) : r->GetInt32(*msg, f)); break;
    // 64-bit integers become Lua numbers. With the usual double, values beyond 2^53 are rounded:
    // 9007199254740993 reads as 9007199254740992.
    case T::CPPTYPE_INT64: lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedInt64(*msg, f, index) : r->GetInt64(*msg, f))); break;
    case T::CPPTYPE_UINT32: lua_pushnumber(L, rep ? r->GetRepeatedUInt32(*msg, f, index) : r->GetUInt32(*msg, f)); break;
    case T::CPPTYPE_UINT64: lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedUInt64(*msg, f, index) : r->GetUInt64(*msg, f))); break;
    case T::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r->GetRepeatedDouble(*msg, f, index) : r->GetDouble(*msg, f)); break;
    case T::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r->GetRepeatedFloat(*msg, f, index) : r->GetFloat(*msg, f)); break;
    case T::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r->GetRepeatedBool(*msg, f, index) : r->GetBool(*msg, f)); break;
    case T::CPPTYPE_ENUM: lua_pushnumber(L, rep ? r->GetRepeatedEnumValue(*msg, f, index) : r->GetEnumValue(*msg, f)); break;
    case T::CPPTYPE_STRING: {
      // Reflection may return a reference to this buffer instead of to the field, so it must live
      // until the string is pushed.
      std::string scratch;
      const std::string& s = rep ? r->GetRepeatedStringReference(*msg, f, index, &scratch) : r->GetStringReference(*msg, f, &scratch);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case T::CPPTYPE_MESSAGE:
      // Presence is tested first because MutableMessage creates a missing child, and a mere read
      // would then make the field present.
      if (!rep && !r->HasField(*msg, f)) {
        lua_pushnil(L);  // an absent message field reads as nil
      } else {
        gp::Message* child = rep ? r->MutableRepeatedMessage(msg, f, index) : r->MutableMessage(msg, f);
        PushMessageObject(L, owner, child);
      }
      break;
  }
}

struct Self {
  ObjectTable::Entry* entry;
  gp::Message* msg;
};

// The returned entry belongs to the object table, which a later push may change or grow, so take
// what is needed from it before pushing anything.
Self SelfAt(lua_State* L, int idx) {
  ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, idx);
  if (!e || !IsA(e->type, &MessageBase())) throw ScriptError("bad self: message expected");
  return {e, static_cast<gp::Message*>(e->ptr)};
}

// The cast is valid because PushMessageObject stores a pointer to the message itself in keep, even
// where the ownership is that of the root.
std::shared_ptr<gp::Message> OwnerOf(const ObjectTable::Entry* e) {
  return std::static_pointer_cast<gp::Message>(e->keep);
}

int MessageIndex(lua_State* L) {
  return Protect(L, [&] {
    Self self = SelfAt(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) {
      lua_pushnil(L);
      return 1;
    }
    std::string key = lua_tostring(L, 2);
    // Schema fields come first, so a field named GetType hides the built-in member of that name,
    // which yields the full type name as a string.
    const gp::FieldDescriptor* f = self.msg->GetDescriptor()->FindFieldByName(key);
    if (!f) {
      if (key == "GetType") {
        lua_pushstring(L, self.msg->GetDescriptor()->full_name().c_str());
        return 1;
      }
      lua_pushnil(L);
      return 1;
    }
    std::shared_ptr<gp::Message> owner = OwnerOf(self.entry);
    if (f->is_repeated()) {
      EnsureListMetatable(L);
      std::shared_ptr<ProtoList> list = ListFor(owner, self.msg, f);
      // The list is its own keep, so the userdata holds it strongly. A second read finds the same
      // list address and gets the same userdata while that is alive.
      ObjectTable::Of(L)->Push(L, list.get(), &ListType(), list.get(), nullptr, list);
      return 1;
    }
    PushField(L, owner, self.msg, f, -1);
    return 1;
  });
}

int MessageNewIndex(lua_State* L) {
  return Protect(L, [&] {
    Self self = SelfAt(L, 1);
    // A key that is not a string becomes "?", which matches no field and so ends in the error
    // below.
    std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    const gp::Descriptor* d = self.msg->GetDescriptor();
    const gp::FieldDescriptor* f = d->FindFieldByName(key);
    if (!f) throw ScriptError("field " + key + " does not exist in " + d->full_name());
    // Tested before the nil case, so assigning nil to a list raises too instead of clearing it.
    if (f->is_repeated()) throw ScriptError("list " + d->full_name() + "." + key + " cannot be replaced; use Add and Clear");
    gp::Message* m = self.msg;
    const gp::Reflection* r = m->GetReflection();
    if (lua_isnil(L, 3)) {
      r->ClearField(m, f);
      return 0;
    }
    if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) {
      StoreScalarField(L, 3, m, f);
      return 0;
    }
    std::shared_ptr<gp::Message> src = MessageBinding::Get(L, 3);
    // Descriptors are compared by address, so a message of the same name from another pool is
    // refused.
    if (!src || src->GetDescriptor() != f->message_type())
      FieldError(f, f->message_type()->full_name() + " expected");
    gp::Message* dst = r->MutableMessage(m, f);
    // The content is copied, so later changes to the assigned message do not reach this field. For
    // m.x = m.x both pointers are equal and nothing is copied.
    if (dst != src.get()) dst->CopyFrom(*src);
    return 0;
  });
}

int MessageToString(lua_State* L) {
  return Protect(L, [&] {
    Self self = SelfAt(L, 1);
    std::string text = self.msg->GetDescriptor()->full_name() + " {" + self.msg->ShortDebugString() + "}";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

void EnsureMessageMetatable(lua_State* L, const gp::Descriptor* d) {
  TypeInfo* t = TypeFor(d);
  if (ObjectTable::PushMetatable(L, t)) {
    lua_pop(L, 1);
    return;
  }
  lua_newtable(L);
  lua_pushcfunction(L, MessageIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, MessageNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, MessageToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushcfunction(L, ObjectTable::GcMetamethod);
  lua_setfield(L, -2, "__gc");
  ObjectTable::RegisterMetatable(L, t);
}

void PushMessageObject(lua_State* L, const std::shared_ptr<gp::Message>& owner, gp::Message* msg) {
  const gp::Descriptor* d = msg->GetDescriptor();
  EnsureMessageMetatable(L, d);
  std::shared_ptr<void> keep(owner, msg);  // shares the root's ownership
  // No life object is passed: the entry stays valid through keep alone.
  ObjectTable::Of(L)->Push(L, msg, TypeFor(d), msg, nullptr, keep);
}

// Demands the exact list type. The reference stays good during the call, because the userdata in
// argument 1 keeps the list.
ProtoList& ListAt(lua_State* L) {
  ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, 1);
  if (!e || e->type != &ListType()) throw ScriptError("bad self: message list expected");
  return *static_cast<ProtoList*>(e->ptr);
}

// list:Add(value): a number, text or bool as the field takes it; for a list of records a message
// of the record's class, whose content is copied into a new element.
int ListAdd(lua_State* L) {
  return Protect(L, [&] {
    ProtoList& list = ListAt(L);
    // Catches list:Add() without an argument. An explicit nil passes this test and is left to the
    // value checks below.
    if (lua_gettop(L) < 2) throw ScriptError("list " + list.field->full_name() + ": Add needs a value");
    if (list.field->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) {
      StoreScalarField(L, 2, list.msg, list.field);
      return 0;
    }
    std::shared_ptr<gp::Message> src = MessageBinding::Get(L, 2);
    if (!src || src->GetDescriptor() != list.field->message_type())
      FieldError(list.field, list.field->message_type()->full_name() + " expected");
    // Through a copy: the added message may hold this very list.
    std::unique_ptr<gp::Message> copy(src->New());
    copy->CopyFrom(*src);
    // The element is added only after the type check, so a refused value leaves no empty element
    // behind.
    list.msg->GetReflection()->AddMessage(list.msg, list.field)->CopyFrom(*copy);
    return 0;
  });
}

int ListClear(lua_State* L) {
  return Protect(L, [&] {
    ProtoList& list = ListAt(L);
    // The list object stays usable: it stores the message and field, not elements, so Count then
    // reads 0 and Add works again.
    list.msg->GetReflection()->ClearField(list.msg, list.field);
    return 0;
  });
}

int ListIndex(lua_State* L) {
  return Protect(L, [&] {
    ProtoList& list = ListAt(L);
    int size = list.msg->GetReflection()->FieldSize(*list.msg, list.field);
    if (lua_type(L, 2) == LUA_TSTRING) {
      std::string key = lua_tostring(L, 2);
      if (key == "Count") lua_pushnumber(L, size);
      else if (key == "Add") lua_pushcfunction(L, ListAdd);
      else if (key == "Clear") lua_pushcfunction(L, ListClear);
      else lua_pushnil(L);
      return 1;
    }
    if (lua_type(L, 2) != LUA_TNUMBER) {
      lua_pushnil(L);
      return 1;
    }
    double i = lua_tonumber(L, 2);
    // Written as a negated range so that NaN fails as well. With three elements, 0, 4 and 2.5 give
    // nil, while 3 passes and becomes index 2 below. The test also keeps the cast to int in range.
    if (!(i >= 1 && i <= size) || i != std::floor(i)) {
      lua_pushnil(L);
      return 1;
    }
    PushField(L, list.owner, list.msg, list.field, static_cast<int>(i) - 1);
    return 1;
  });
}

int ListLen(lua_State* L) {
  return Protect(L, [&] {
    ProtoList& list = ListAt(L);
    lua_pushnumber(L, list.msg->GetReflection()->FieldSize(*list.msg, list.field));
    return 1;
  });
}

int ListNewIndex(lua_State* L) {
  // The return type is spelled out because a body that only throws would be deduced as void.
  return Protect(L, [&]() -> int {
    ProtoList& list = ListAt(L);
    throw ScriptError("list " + list.field->full_name() + ": elements are added with Add");
  });
}

// Walks a list by position, starting before the first element, so MoveNext must succeed before
// PushCurrent; at -1, PushField would take the field for a singular one. With two elements the
// index goes 0, 1, then 2 ends the loop. The size is read at each step, so elements added
// meanwhile are visited too.
class ListEnumerator final : public Enumerator {
 public:
  explicit ListEnumerator(std::shared_ptr<ProtoList> l) : list_(std::move(l)) {}
  bool MoveNext() override { return ++index_ < list_->msg->GetReflection()->FieldSize(*list_->msg, list_->field); }
  bool IsDictionary() const override { return false; }
  void PushCurrent(lua_State* L) override { PushField(L, list_->owner, list_->msg, list_->field, index_); }

 private:
  std::shared_ptr<ProtoList> list_;
  int index_ = -1;
};

// Serves both New and __call. It ignores its arguments, so the class table that __call passes
// first does no harm.
int Construct(lua_State* L) {
  auto* d = static_cast<const gp::Descriptor*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [&] {
    const gp::Message* proto = FactoryFor(d)->GetPrototype(d);
    if (!proto) throw ScriptError("no class for message " + d->full_name());
    std::shared_ptr<gp::Message> msg(proto->New());
    MessageBinding::Push(L, msg);
    return 1;
  });
}

int LazyIndex(lua_State* L);

// Sets on the table at idx a metatable whose __index binds the message class prefix.key on
// first access (a table that has its own __index keeps it).
void SetLazyIndex(lua_State* L, int idx, const std::string& prefix) {
  // Turns a relative index into an absolute one before the pushes below shift it: with five values
  // on the stack, -1 becomes 5.
  if (idx < 0) idx = lua_gettop(L) + 1 + idx;
  if (!lua_getmetatable(L, idx)) {
    lua_newtable(L);
    // Both branches must leave the metatable on top, and lua_setmetatable pops its argument, so a
    // copy is given to it.
    lua_pushvalue(L, -1);
    lua_setmetatable(L, idx);
  }
  lua_getfield(L, -1, "__index");
  bool has = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!has) {
    lua_pushlstring(L, prefix.data(), prefix.size());
    lua_pushcclosure(L, LazyIndex, 1);
    lua_setfield(L, -2, "__index");
  }
  lua_pop(L, 1);
}

// Pushes a new class table of d: callable and with New, both constructing a message; its
// nested classes are bound when first read from it.
void PushClassTable(lua_State* L, const gp::Descriptor* d) {
  lua_newtable(L);
  // The descriptor is held as a bare pointer, so its pool must outlive the Lua state.
  lua_pushlightuserdata(L, const_cast<gp::Descriptor*>(d));
  lua_pushcclosure(L, Construct, 1);
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "New");
  lua_newtable(L);
  // The stack goes from class, constructor, metatable to class, metatable, constructor, as
  // lua_setfield takes its value from the top.
  lua_insert(L, -2);
  lua_setfield(L, -2, "__call");
  // Only for generated types, since LazyIndex searches the generated pool alone. Nested classes of
  // other pools are set by BindType.
  if (d->file()->pool() == gp::DescriptorPool::generated_pool() && d->nested_type_count() > 0) {
    lua_pushstring(L, d->full_name().c_str());
    lua_pushcclosure(L, LazyIndex, 1);
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
}

// __index of a schema namespace or class table: the generated message class upvalue.key, bound
// into the table on this first access; nil for a name that is no message.
int LazyIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  return Protect(L, [L] {
    size_t plen = 0;
    const char* prefix = lua_tolstring(L, lua_upvalueindex(1), &plen);
    std::string full(prefix, plen);
    // Prefix "login" and key "ServerInfo" give "login.ServerInfo"; on a class table the prefix is
    // the outer message's full name.
    full += '.';
    full += lua_tostring(L, 2);
    const gp::Descriptor* d = gp::DescriptorPool::generated_pool()->FindMessageTypeByName(full);
    if (!d) return 0;
    PushClassTable(L, d);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    // A raw store bypasses any __newindex. Later reads find the key in the table and no longer
    // come here, so the class table stays the same one.
    lua_rawset(L, 1);
    return 1;
  });
}

// Every package of the generated schema with the packages that enclose it ("a.b" gives "a"
// and "a.b"), in order.
const std::vector<std::string>& GeneratedNamespaces() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> packages;
    gp::DescriptorPool::internal_generated_database()->FindAllPackageNames(&packages);
    std::set<std::string> all;
    for (const std::string& p : packages) {
      // Messages without a package get no lazy binding here. The prefix test also skips packages
      // below google.protobuf.
      if (p.empty() || p.rfind("google.protobuf", 0) == 0) continue;
      // For "a.b.c" this adds "a" and "a.b", and the next line adds the whole name. The set drops
      // duplicates and sorts a parent before its children.
      for (size_t dot = p.find('.'); dot != std::string::npos; dot = p.find('.', dot + 1)) all.insert(p.substr(0, dot));
      all.insert(p);
    }
    return std::vector<std::string>(all.begin(), all.end());
  }();
  return names;
}

void BindType(State& s, const gp::Descriptor* d) {
  lua_State* L = s.L();
  const std::string& full = d->full_name();
  size_t dot = full.rfind('.');
  // Copying the globals table to a real stack slot lets the store and the pop below serve both
  // branches. "login.ServerInfo" goes into "login" as "ServerInfo"; a name without a dot becomes a
  // global.
  if (dot == std::string::npos) lua_pushvalue(L, LUA_GLOBALSINDEX);
  else s.PushNamespace(full.substr(0, dot));
  PushClassTable(L, d);
  lua_setfield(L, -2, full.substr(dot == std::string::npos ? 0 : dot + 1).c_str());
  lua_pop(L, 1);
  // Nested types follow their parent, because their names run through it: "a.Outer.Inner" is
  // stored in "a.Outer", which must already hold the class table.
  for (int i = 0; i < d->nested_type_count(); ++i) BindType(s, d->nested_type(i));
}
void EnableListEnumeration() {
  ListType().enumerate = [](void* obj, const std::shared_ptr<void>& keep,
                            const std::shared_ptr<engine::detail::Life>&) -> std::unique_ptr<Enumerator> {
    (void)obj;
    // The keep of a list userdata is the list itself, so the enumerator shares it and the message
    // survives the loop.
    return std::make_unique<ListEnumerator>(std::static_pointer_cast<ProtoList>(keep));
  };
}
}  // namespace

// Binds eagerly and takes a file from any pool, unlike the lazy path, which knows generated
// messages only.
void MessageBinding::BindFile(State& s, const gp::FileDescriptor* file) {
  EnableListEnumeration();
  for (int i = 0; i < file->message_type_count(); ++i) BindType(s, file->message_type(i));
}

void MessageBinding::BindGenerated(State& s) {
  EnableListEnumeration();
  lua_State* L = s.L();
  for (const std::string& ns : GeneratedNamespaces()) {
    s.PushNamespace(ns);
    // A namespace table that already has an __index keeps it, so calling this again on the same
    // state does not replace the first binding.
    SetLazyIndex(L, -1, ns);
    lua_pop(L, 1);
  }
}

void MessageBinding::Push(lua_State* L, const std::shared_ptr<gp::Message>& msg) {
  if (!msg) {
    lua_pushnil(L);
    return;
  }
  PushMessageObject(L, msg, msg.get());
}

std::shared_ptr<gp::Message> MessageBinding::Get(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  ObjectTable::Entry* e = ObjectTable::Of(L)->EntryAt(L, idx);
  if (!e || !IsA(e->type, &MessageBase())) return nullptr;
  // Points at this message but shares the root's ownership, so the result remains valid after the
  // userdata is popped or collected.
  return std::shared_ptr<gp::Message>(e->keep, static_cast<gp::Message*>(e->ptr));
}

}  // namespace engine::lua
