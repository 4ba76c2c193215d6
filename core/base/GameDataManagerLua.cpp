/*
 * Exposes the player record and its single owner to the Lua scripts. A script takes the owner from
 * the static Inst and the record from playerBaseData, which returns the address of the live
 * member, so script and native code work on one object. The two buff lists are converted to
 * generic protobuf messages on each read.
 */
#include <google/protobuf/message.h>

#include "core/base/CoreBaseBindings.h"
#include "core/base/GameDataManager.h"
#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"

namespace {
using BuffList = std::optional<std::vector<std::shared_ptr<role::Buff>>>;
using MessageList = std::optional<std::vector<std::shared_ptr<google::protobuf::Message>>>;

// Needs role::Buff to derive from Message, because the range constructor upcasts each pointer. A
// missing list stays nullopt, distinct from an empty one. The vector is new but the messages are
// shared: a list of 3 buffs gives 3 new pointers to the same 3 objects.
MessageList AsMessages(const BuffList& list) {
  if (!list) return std::nullopt;
  return std::vector<std::shared_ptr<google::protobuf::Message>>(list->begin(), list->end());
}
}  // namespace

void BindGameDataManager(engine::lua::State& state) {
  using engine::lua::Class;
  // Plain members are bound by member pointer, while the buff lists need a computed getter and
  // have no setter here. The unary plus turns each captureless lambda into an ordinary function
  // pointer.
  Class<PlayerBaseData>(state, "PlayerBaseData")
      .Field("isLoginIn", &PlayerBaseData::isLoginIn)
      .Field("userId", &PlayerBaseData::userId)
      .Field("name", &PlayerBaseData::name)
      .Field("jobId", &PlayerBaseData::jobId)
      .Field("wingId", &PlayerBaseData::wingId)
      .Field("sex", &PlayerBaseData::sex)
      .Field("level", &PlayerBaseData::level)
      .Field("cancelSelectDis", &PlayerBaseData::cancelSelectDis)
      .Field("autoSelectDis", &PlayerBaseData::autoSelectDis)
      .Field("mapId", &PlayerBaseData::mapId)
      .Field("mapGId", &PlayerBaseData::mapGId)
      .Field("curServerID", &PlayerBaseData::curServerID)
      .Field("srcServerID", &PlayerBaseData::srcServerID)
      .Field("_cameraLevel", &PlayerBaseData::_cameraLevel)
      .Field("_worlkMusic", &PlayerBaseData::_worlkMusic)
      .Field("_rideRunMusic", &PlayerBaseData::_rideRunMusic)
      .Field("_needPlayRideRunMusic", &PlayerBaseData::_needPlayRideRunMusic)
      .Field("_funcIsSameTeam", &PlayerBaseData::_funcIsSameTeam)
      .Field("_funcIsSameFaction", &PlayerBaseData::_funcIsSameFaction)
      .Field("_funcGetCurRideRunMusicID", &PlayerBaseData::_funcGetCurRideRunMusicID)
      .Property("tempHeadBuffs", +[](PlayerBaseData& d) { return AsMessages(d.tempHeadBuffs); })
      .Property("tempFightBuffs", +[](PlayerBaseData& d) { return AsMessages(d.tempFightBuffs); })
      .Method("Init", &PlayerBaseData::Init)
      .Method("Clear", &PlayerBaseData::Clear)
      .Method("SyncLuaPlayerInfo", &PlayerBaseData::SyncLuaPlayerInfo);

  Class<GameDataManager>(state, "GameDataManager")
      .StaticProperty("Inst", [] { return engine::lua::Borrow(GameDataManager::Inst()); })  // a borrow: never destroyed
      .Property("playerBaseData", +[](GameDataManager& m) { return &m.playerBaseData; })
      .Method("Init", &GameDataManager::Init)
      .Method("Clear", &GameDataManager::Clear);
}
