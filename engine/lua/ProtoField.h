#pragma once
// One conversion of a Lua value into a protobuf field, shared by the "pb" module and the message
// userdata: integers are cut toward zero and must lie inside their type's range (a negative number,
// down to -2^63, goes into an unsigned field as its two's complement of the field's width), strings
// take strings or numbers, enums take a number or a value name. Bad values throw ScriptError naming
// the field.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <lua.hpp>

namespace engine::lua {

// Stores the value at idx into the non-message field f of msg: set when singular, appended when
// repeated. Message fields are the caller's (a table in pb, a message userdata in the binding).
void StoreScalarField(lua_State* L, int idx, google::protobuf::Message* msg, const google::protobuf::FieldDescriptor* f);

// Throws ScriptError "field <full name>: <what>".
[[noreturn]] void FieldError(const google::protobuf::FieldDescriptor* f, const std::string& what);

}  // namespace engine::lua
