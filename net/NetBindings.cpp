#include "net/NetBindings.h"

#include "engine/lua/MessageBinding.h"
#include "net/GameNetWorkLua.h"

void RegisterNetBindings(engine::lua::State& state) {
  // Every schema message as a class named by its full name.
  engine::lua::MessageBinding::BindGenerated(state);
  // The connection names message classes by their full schema name: after the messages.
  BindGameNetWork(state);
  BindProtoMsgManager(state);
}
