/*
 * Fills GameScene's scene lookup from the configuration table.
 */
#include "core/scene/GameScene.h"
#include "core/config/ConfigManager.h"
#include "net/schema/Schema.h"

void GameScene::InitConfig() {
  auto table = std::make_shared<ConfigData::DB_GameSceneInfo>(
      ConfigManager::ReadDBData<ConfigData::DB_GameSceneInfo>("SceneData"));
  for (const ConfigData::GameSceneInfo& info : table->datalist())
    dicInfo[info.id()] = std::shared_ptr<const ConfigData::GameSceneInfo>(table, &info);
}
