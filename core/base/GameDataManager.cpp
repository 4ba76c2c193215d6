/*
 * Creates the manager on first use and never deletes it.
 */
#include "core/base/GameDataManager.h"

GameDataManager* GameDataManager::Inst() {
  static GameDataManager* manager = new GameDataManager();
  return manager;
}
