/*
 * Turns three named notifications into actions on the player data or on the notification's body.
 * The constructor fills a map from name to handler, and Execute picks the handler by the incoming
 * name.
 */
#include "core/module/GameDataManagerCommand.h"

#include "core/base/GameDataManager.h"
#include "core/base/NoticeConst.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaStack.h"

namespace {
// The body is a script table, whose reference is released here.
void ReleaseTable(const std::any& body) {
  const auto* value = std::any_cast<engine::lua::LuaValue>(&body);
  // The pointer form of any_cast gives null for another type instead of throwing, so an empty body
  // and a non-table value end in the same ScriptError.
  if (!value || value->Type() != LUA_TTABLE)
    throw engine::lua::ScriptError("TEST_NOTICE_CONST1: the body is not a script table (missing object)");
  engine::lua::LuaValue copy = *value;
  copy.Dispose();
}
}  // namespace

GameDataManagerCommand::GameDataManagerCommand() {
  m_dicRegHandle[NoticeConst::TEST_NOTICE_CONST1] = ReleaseTable;
  m_dicRegHandle[NoticeConst::PLAYER_CLEAR_ALL_GAME_DATA] = [](const std::any&) {
    GameDataManager::Inst()->playerBaseData.Clear();
  };
  m_dicRegHandle[NoticeConst::LOGIN_GAME_UPDATE_ROLE_ALL_VALUES] = [](const std::any&) {
    GameDataManager::Inst()->playerBaseData.SyncLuaPlayerInfo();
  };
}

void GameDataManagerCommand::Execute(const engine::mvc::INotification& notification) {
  // A name without a handler is ignored, and find adds no entry for it.
  auto it = m_dicRegHandle.find(notification.Name());
  if (it != m_dicRegHandle.end()) it->second(notification.Body());
}
