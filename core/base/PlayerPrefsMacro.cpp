/*
 * Builds a story key from the player's userId: userId 7 and showId 42 give "StoryObject_7_42".
 */
#include "core/base/PlayerPrefsMacro.h"

#include "core/base/GameDataManager.h"

std::string PlayerPrefsMacro::StoryObjectKey(int64_t showId) {
  return "StoryObject_" + std::to_string(GameDataManager::Inst()->playerBaseData.userId) + "_" + std::to_string(showId);
}
