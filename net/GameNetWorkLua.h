#pragma once
// Script bindings of the server connection and of the message registry.
#include <google/protobuf/descriptor.h>

#include "engine/lua/LuaStack.h"

// NetWork, GameNetWork, NetMsgData, NetEventData.
void BindGameNetWork(engine::lua::State& state);
// ProtoMsgManager.
void BindProtoMsgManager(engine::lua::State& state);

// The message class a script names: its full schema name ("login.LoginSubmit"), its class table
// or a message of it; nil gives none. Anything else raises a script error.
const google::protobuf::Descriptor* MessageClassOf(const engine::lua::LuaValue& value);
