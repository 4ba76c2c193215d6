// The start-up half of ConfigManager: it hands the pack to the module manager, scene switching,
// the chat utilities and every registered ConfigInfo.
#include "core/scene/GameScene.h"
#include "core/config/ConfigInfo.h"
#include "core/config/ConfigManager.h"
#include "core/module/ModuleManager.h"
#include "ui/text/ChatUtil.h"

void ConfigManager::ReadyConfig() {
  datas = GetConfigData();
  CreateConfig();
  ChatUtil::instance();
  ConfigInfo::LoadAll();
}

void ConfigManager::CreateConfig() {
  ModuleManager::instance()->Init();
  GameScene::instance()->InitConfig();
}

void ConfigManager::LoadCfgForEditor() {
  datas = GetConfigData();
  ChatUtil::instance();
}
