/*
 * Registers the player data's proxy and command with the application facade, removes them again,
 * and offers the group to scripts. Init and Dispose are counterparts.
 */
#include "core/module/GameDataManagerGroup.h"

#include <memory>
#include <string>
#include <vector>

#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"
#include "core/module/GameDataManagerCommand.h"
#include "core/module/GameDataManagerProxy.h"
#include "engine/lua/Lua.h"

namespace {
// Both Init and Dispose use this list, so the names registered are the names removed. A handler
// added to GameDataManagerCommand is reached through this registration only if its name is listed
// here too.
std::vector<std::string> Names() {
  return {NoticeConst::TEST_NOTICE_CONST1, NoticeConst::PLAYER_CLEAR_ALL_GAME_DATA,
          NoticeConst::LOGIN_GAME_UPDATE_ROLE_ALL_VALUES};
}
}  // namespace

void GameDataManagerGroup::Init() {
  AppFacade::instance()->RegisterProxy(std::make_shared<GameDataManagerProxy>());
  AppFacade::instance()->RegisterMultiCommand<GameDataManagerCommand>(Names());
}

void GameDataManagerGroup::Dispose() {
  AppFacade::instance()->RemoveProxy(GameDataManagerProxy::ProxyName);
  AppFacade::instance()->RemoveMultiCommand(Names());
}

void BindGameDataManagerGroup(engine::lua::State& state) {
  engine::lua::Class<GameDataManagerGroup>(state, "GameDataManagerGroup")
      .Constructor<>()
      .Method("Init", &GameDataManagerGroup::Init)
      .Method("Dispose", &GameDataManagerGroup::Dispose);
}
