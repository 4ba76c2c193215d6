#pragma once
// Openers of the native Lua modules: "pb", "struct" and "protobuf_c" are ours; "lpeg",
// "socket.core", "cjson" and "cjson.safe" come from the Debian lua-* packages.
#include <lua.hpp>

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace engine::lua {

// pb.load(bytes) loads a FileDescriptorSet; pb.encode(type, table) -> bytes;
// pb.decode(type, bytes) -> table; pb.clear(); pb.type(name); pb.enum(type, nameOrValue).
int luaopen_pb(lua_State* L);
// The same encoder under its own module name (sharing the loaded schema).
int luaopen_protobuf_c(lua_State* L);
// struct.pack(fmt, ...), struct.unpack(fmt, s [, pos]), struct.size(fmt).
int luaopen_struct(lua_State* L);

}  // namespace engine::lua
