#include "core/LuaBindings.h"

#include "engine/lua/LuaState.h"
#include "engine/lua/MessageBinding.h"
#include "net/GameNetWorkLua.h"

void LuaBindings::Bind(engine::lua::State& state) {
  BindLuaFacade(state);
  BindLuaTools(state);
  BindGameVars(state);
  BindGameVersion(state);
  BindLogEnableVars(state);
  BindLocalGameConfig(state);
  BindNoticeConst(state);
  BindTavnoEditorDefine(state);
  BindLMainApp(state);
  BindAppFacade(state);
  BindTickUtils(state);
  // Every schema message as a class named by its full name.
  engine::lua::MessageBinding::BindGenerated(state);
  // The connection names message classes by their full schema name: after the messages.
  BindGameNetWork(state);
  BindProtoMsgManager(state);
}
