/*
 * Keeps the player's values as public fields with defaults, next to a login flag that
 * SyncLuaPlayerInfo raises and Clear lowers. Neither method touches another field, so userId and
 * the rest keep their values across a logout. PlayerPrefsMacro::StoryObjectKey takes userId from
 * the instance held by GameDataManager.
 */
#pragma once
// The native record of the player; only isLoginIn changes while the system runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/DataBase.h"
#include "engine/lua/LuaRef.h"
#include "role/role.pb.h"

class PlayerBaseData : public DataBase {
 public:
  bool isLoginIn = false;
  uint32_t userId = 0;
  // An empty optional is distinct from an empty string: it says that no name has been set.
  std::optional<std::string> name;
  int jobId = 0;
  int wingId = 0;
  int sex = 1;
  int level = 1;
  float cancelSelectDis = 18;
  float autoSelectDis = 12;
  uint32_t mapId = 0;
  uint32_t mapGId = 0;
  uint32_t curServerID = 0;
  uint32_t srcServerID = 0;
  int _cameraLevel = -1;
  std::string _worlkMusic;
  std::string _rideRunMusic;
  bool _needPlayRideRunMusic = false;
  std::optional<std::vector<std::shared_ptr<role::Buff>>> tempHeadBuffs;
  std::optional<std::vector<std::shared_ptr<role::Buff>>> tempFightBuffs;
  engine::lua::LuaFunction _funcIsSameTeam;
  engine::lua::LuaFunction _funcIsSameFaction;
  engine::lua::LuaFunction _funcGetCurRideRunMusicID;

  void Init() override {}
  // Logged out.
  void Clear() override { isLoginIn = false; }
  // Logged in.
  void SyncLuaPlayerInfo() { isLoginIn = true; }
};
