// The "pb" and "protobuf_c" modules: a schema loaded from a FileDescriptorSet, Lua tables encoded
// to bytes and bytes decoded to tables through engine::proto's Encode/Decode (the schema's rules).
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <lua.hpp>

#include "engine/lua/LuaModules.h"
#include "engine/lua/ProtoField.h"
#include "engine/lua/Protect.h"
#include "engine/proto/ProtoCodec.h"

namespace engine::lua {

namespace {
namespace gp = google::protobuf;

// The pool owns the descriptors and the factory makes messages from them. Members are destroyed in
// reverse order, so the factory goes before the pool it refers to; keep the pool declared first.
struct Schema {
  std::unique_ptr<gp::DescriptorPool> pool = std::make_unique<gp::DescriptorPool>();
  std::unique_ptr<gp::DynamicMessageFactory> factory = std::make_unique<gp::DynamicMessageFactory>();
};

// One schema for the whole process, built on first use and shared by every Lua state and by both
// module names.
Schema& TheSchema() {
  static Schema schema;
  return schema;
}

// Accepts a full name with or without one leading dot: ".game.Item" is looked up as "game.Item".
// Returns null for an unknown name; the pointer belongs to the pool and dies with Clear.
const gp::Descriptor* FindType(const std::string& name) {
  std::string n = !name.empty() && name[0] == '.' ? name.substr(1) : name;
  return TheSchema().pool->FindMessageTypeByName(n);
}

[[noreturn]] void Fail(const std::string& text) { throw ScriptError(text); }

// Declared ahead because StoreValue and FillMessage call each other, once per level of nested
// tables.
void FillMessage(lua_State* L, int idx, gp::Message* msg, int depth);

// Sets or appends the value at idx: a table for a message field, a scalar otherwise.
void StoreValue(lua_State* L, int idx, gp::Message* msg, const gp::FieldDescriptor* f, int depth) {
  // StoreScalarField refuses message fields, so they must be split off here.
  if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) {
    StoreScalarField(L, idx, msg, f);
    return;
  }
  if (!lua_istable(L, idx)) FieldError(f, std::string("table expected, got ") + luaL_typename(L, idx));
  const gp::Reflection* r = msg->GetReflection();
  gp::MessageFactory* factory = TheSchema().factory.get();
  // A repeated field gets a new element on each call. A singular one is created on access, so even
  // an empty Lua table marks it as present.
  FillMessage(L, idx, f->is_repeated() ? r->AddMessage(msg, f, factory) : r->MutableMessage(msg, f, factory), depth + 1);
}

// Walks the table's own pairs and stores those whose key names a field of the message; other keys
// are skipped silently. idx must be an absolute stack index, since the loop pushes values above
// the table.
void FillMessage(lua_State* L, int idx, gp::Message* msg, int depth) {
  // The root is depth 0, so depth 64 still passes and 65 fails. This also stops a Lua table that
  // contains itself under a recursive message type.
  if (depth > 64) Fail("message nesting too deep");
  if (!lua_checkstack(L, 4)) Fail("Lua stack overflow");
  const gp::Descriptor* d = msg->GetDescriptor();
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    // The test is on the real type, because lua_tostring would turn a number key into a string in
    // place and confuse the next lua_next.
    if (lua_type(L, -2) == LUA_TSTRING) {
      const gp::FieldDescriptor* f = d->FindFieldByName(lua_tostring(L, -2));
      int v = lua_gettop(L);
      if (f && !lua_isnil(L, v)) {
        if (f->is_repeated()) {
          if (!lua_istable(L, v)) FieldError(f, std::string("table expected, got ") + luaL_typename(L, v));
          // The raw length decides how many elements are read: {10, 20, 30} gives n = 3 and three
          // appended values. A map field is repeated too, so its entries are expected as a list of
          // {key = ..., value = ...} tables.
          int n = static_cast<int>(lua_objlen(L, v));
          for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, v, i);
            StoreValue(L, lua_gettop(L), msg, f, depth);
            lua_pop(L, 1);
          }
        } else {
          StoreValue(L, v, msg, f, depth);
        }
      }
    }
    // Drops the value but leaves the key, from which lua_next continues.
    lua_pop(L, 1);
  }
}

void PushMessage(lua_State* L, const gp::Message& msg, int depth);

// Pushes exactly one value. An index of 0 or more picks an element of a repeated field; -1 reads a
// singular field.
void PushValue(lua_State* L, const gp::Message& msg, const gp::FieldDescriptor* f, int index, int depth) {
  const gp::Reflection* r = msg.GetReflection();
  using T = gp::FieldDescriptor;
  bool rep = index >= 0;
  switch (f->cpp_type()) {
    case T::CPPTYPE_INT32: lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, index) : r->GetInt32(msg, f)); break;
    // A Lua number is a double, so integers beyond 2^53 may be rounded: 9007199254740993 arrives
    // as 9007199254740992.
    case T::CPPTYPE_INT64: lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedInt64(msg, f, index) : r->GetInt64(msg, f))); break;
    case T::CPPTYPE_UINT32: lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, index) : r->GetUInt32(msg, f)); break;
    case T::CPPTYPE_UINT64: lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedUInt64(msg, f, index) : r->GetUInt64(msg, f))); break;
    case T::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, index) : r->GetDouble(msg, f)); break;
    case T::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, index) : r->GetFloat(msg, f)); break;
    case T::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, index) : r->GetBool(msg, f)); break;
    case T::CPPTYPE_ENUM: {
      int v = rep ? r->GetRepeatedEnumValue(msg, f, index) : r->GetEnumValue(msg, f);
      // Known values become their names, which EnumValue accepts again on encoding. A number the
      // schema doesn't list has no descriptor and is pushed as it is.
      const gp::EnumValueDescriptor* e = f->enum_type()->FindValueByNumber(v);
      if (e) lua_pushstring(L, e->name().c_str());
      else lua_pushnumber(L, v);
      break;
    }
    case T::CPPTYPE_STRING: {
      // The returned reference may point into scratch, which therefore has to live until the bytes
      // are pushed.
      std::string scratch;
      const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, index, &scratch) : r->GetStringReference(msg, f, &scratch);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case T::CPPTYPE_MESSAGE:
      PushMessage(L, rep ? r->GetRepeatedMessage(msg, f, index) : r->GetMessage(msg, f), depth + 1);
      break;
  }
}

// Leaves one new table on the stack. ListFields reports only fields that are set and repeated
// fields with elements, so anything else is absent from the table instead of holding its default.
void PushMessage(lua_State* L, const gp::Message& msg, int depth) {
  if (depth > 64) Fail("message nesting too deep");
  // Four slots cover the table, a field name, a list and one element; a nested message reserves
  // its own.
  if (!lua_checkstack(L, 4)) Fail("Lua stack overflow");
  const gp::Reflection* r = msg.GetReflection();
  std::vector<const gp::FieldDescriptor*> fields;
  r->ListFields(msg, &fields);
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const gp::FieldDescriptor* f : fields) {
    lua_pushstring(L, f->name().c_str());
    if (f->is_repeated()) {
      int n = r->FieldSize(msg, f);
      lua_createtable(L, n, 0);
      for (int i = 0; i < n; ++i) {
        PushValue(L, msg, f, i, depth);
        // Protobuf counts from 0 and Lua from 1, so element 0 lands in t[1].
        lua_rawseti(L, -2, i + 1);
      }
    } else {
      PushValue(L, msg, f, -1, depth);
    }
    lua_rawset(L, -3);
  }
}

// Returns true, or false and a text. Arguments are checked before Protect, while no C++ object is
// alive that a Lua error would have to unwind.
int Load(lua_State* L) {
  size_t n = 0;
  const char* s = luaL_checklstring(L, 1, &n);
  return Protect(L, [&] {
    gp::FileDescriptorSet set;
    // ParseFromArray takes an int length, so the size is tested before the cast.
    if (n > static_cast<size_t>(INT_MAX) || !set.ParseFromArray(s, static_cast<int>(n))) {
      lua_pushboolean(L, 0);
      lua_pushstring(L, "pb.load: not a FileDescriptorSet");
      return 2;
    }
    Schema& schema = TheSchema();
    for (const gp::FileDescriptorProto& file : set.file()) {
      // Files are known by name: loading a set again is harmless, but a changed file under an old
      // name is ignored until Clear.
      if (schema.pool->FindFileByName(file.name())) continue;
      // Imports must already be in the pool, so a set has to list them before the files that use
      // them. When one file fails, those built before it stay loaded.
      if (!schema.pool->BuildFile(file)) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, ("pb.load: cannot build " + file.name()).c_str());
        return 2;
      }
    }
    lua_pushboolean(L, 1);
    return 1;
  });
}

int Encode(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  const char* typeName = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    // Copied inside Protect, so that running out of memory here also becomes a Lua error.
    std::string type = typeName;
    const gp::Descriptor* d = FindType(type);
    if (!d) Fail("pb.encode: unknown type " + type);
    // The prototype stays with the factory; the new message is ours and is freed before the call
    // returns.
    std::unique_ptr<gp::Message> msg(TheSchema().factory->GetPrototype(d)->New());
    FillMessage(L, 2, msg.get(), 0);
    std::string out;
    if (!engine::proto::Encode(*msg, &out)) Fail("pb.encode: message too large");
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

// An unknown type raises a Lua error, while bytes that don't decode return nil and a text, so
// scripts can handle bad data without pcall.
int Decode(lua_State* L) {
  size_t n = 0;
  const char* s = luaL_optlstring(L, 2, "", &n);
  const char* typeName = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    std::string type = typeName;
    const gp::Descriptor* d = FindType(type);
    if (!d) Fail("pb.decode: unknown type " + type);
    std::unique_ptr<gp::Message> msg(TheSchema().factory->GetPrototype(d)->New());
    std::string error;
    if (!engine::proto::Decode(s, n, msg.get(), &error)) {
      lua_pushnil(L);
      lua_pushstring(L, ("pb.decode: " + type + ": " + error).c_str());
      return 2;
    }
    PushMessage(L, *msg, 0);
    return 1;
  });
}

// Tears down from user to used: the codec's cache, then the factory, then the pool. Each call here
// looks its type up anew, so no descriptor is kept across a clear. Types must be loaded again
// afterwards.
int Clear(lua_State* L) {
  return Protect(L, [&] {
    engine::proto::ClearPlanCache();
    Schema& schema = TheSchema();
    schema.factory = std::make_unique<gp::DynamicMessageFactory>();
    schema.pool = std::make_unique<gp::DescriptorPool>();
    return 0;
  });
}

// Returns the dotted full name, the short name and "message", for instance ".game.Item", "Item",
// "message". Unknown names and enum names return nothing.
int Type(lua_State* L) {
  const char* typeName = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    std::string type = typeName;
    const gp::Descriptor* d = FindType(type);
    if (!d) return 0;
    lua_pushstring(L, ("." + d->full_name()).c_str());
    lua_pushstring(L, d->name().c_str());
    lua_pushliteral(L, "message");
    return 3;
  });
}

// Looks up both ways: a number gives the value's name, a name gives its number. Returns nothing
// when the enum or value is unknown.
int PbEnum(lua_State* L) {
  const char* typeName = luaL_checkstring(L, 1);
  return Protect(L, [&] {
    std::string type = typeName;
    std::string n = !type.empty() && type[0] == '.' ? type.substr(1) : type;
    const gp::EnumDescriptor* e = TheSchema().pool->FindEnumTypeByName(n);
    if (!e) return 0;
    // Only a real number takes this path; the string "1" is looked up as a name. Fractions are
    // cut, so 2.7 finds value 2.
    if (lua_type(L, 2) == LUA_TNUMBER) {
      const gp::EnumValueDescriptor* v = e->FindValueByNumber(static_cast<int>(lua_tonumber(L, 2)));
      if (!v) return 0;
      lua_pushstring(L, v->name().c_str());
      return 1;
    }
    const char* name = lua_tostring(L, 2);
    if (!name) return 0;
    const gp::EnumValueDescriptor* v = e->FindValueByName(name);
    if (!v) return 0;
    lua_pushnumber(L, v->number());
    return 1;
  });
}

int Open(lua_State* L, const char* name) {
  static const luaL_Reg fns[] = {{"load", Load}, {"encode", Encode}, {"decode", Decode}, {"clear", Clear},
                                 {"type", Type}, {"enum", PbEnum}, {nullptr, nullptr}};
  // Registers the functions under the global name and leaves the module table on the stack as the
  // result.
  luaL_register(L, name, fns);
  return 1;
}
}  // namespace

int luaopen_pb(lua_State* L) { return Open(L, "pb"); }
int luaopen_protobuf_c(lua_State* L) { return Open(L, "protobuf_c"); }

}  // namespace engine::lua
