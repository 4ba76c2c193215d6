#pragma once
// Schema messages as one generic, descriptor-driven userdata: a class per message named by its
// full name ("login.LoginSubmitRet"), fields read and written by their schema names, lists read
// by index and filled with Add and Clear (a list is one object for the life of its message).
//
//   local m = login.LoginSubmitRet()     -- or login.LoginSubmitRet.New()
//   m.returnCode = 1; print(m.serverList.Count, m.serverList[1].serverName)
//   local s = login.ServerInfo(); s.serverName = "a"; m.serverList:Add(s)   -- copies s
//   m.serverList:Clear()
#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "engine/lua/LuaStack.h"

namespace engine::lua {

class MessageBinding {
 public:
  // Registers the class of every message of the file (nested messages included).
  static void BindFile(State& s, const google::protobuf::FileDescriptor* file);
  // Makes every message compiled into the program (the generated descriptor pool) reachable by
  // its full name: the package tables are made now, each class is bound on its first use.
  static void BindGenerated(State& s);

  // Pushes the message's one userdata (the table shares ownership of it).
  static void Push(lua_State* L, const std::shared_ptr<google::protobuf::Message>& msg);
  // The message at idx, or null when it is not a message userdata.
  static std::shared_ptr<google::protobuf::Message> Get(lua_State* L, int idx);
};

template <>
struct Stack<std::shared_ptr<google::protobuf::Message>> {
  static void Push(lua_State* L, const std::shared_ptr<google::protobuf::Message>& m) { MessageBinding::Push(L, m); }
  static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || MessageBinding::Get(L, i) != nullptr; }
  static std::shared_ptr<google::protobuf::Message> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return nullptr;
    auto m = MessageBinding::Get(L, i);
    if (!m) ArgError(L, i, "message");
    return m;
  }
};

}  // namespace engine::lua
