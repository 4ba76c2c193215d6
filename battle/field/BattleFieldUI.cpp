/*
 * Turns the raid type and stage id of the battle input into a map on screen. The stage config
 * names the bundle and the prefab; once the bundle is loaded, the prefab is copied under this
 * window and BattleFieldManager is added to the copy.
 */
#include "battle/field/BattleFieldUI.h"

#include "assets/AssetsManager.h"
#include "assets/GameLoader.h"
#include "assets/UrlManager.h"
#include "battle/config/StageBaseConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Template.h"

void BattleFieldUI::ModuleAwake() {
  Module::ModuleAwake();
  BattleFieldCSData* input = BattleFieldCSData::ins();
  _stageItemConfig = &StageBaseConfig::GetStageBaseItemConfig(input->raidType, input->stageId);
  _mapUrl = UrlManager::GetEffectPath(_stageItemConfig->mapAbName);
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  // With the bundle already loaded, the map is built before ModuleAwake returns.
  if (loader->IsLoadedData_Fast(_mapUrl)) {
    OnMapLoaded();
    return;
  }
  engine::Ref<BattleFieldUI> self(this);
  loader->Load(
      _mapUrl,
      [self] {
        if (BattleFieldUI* ui = self.get()) ui->OnMapLoaded();
      },
      {}, {},
      [self](const std::vector<std::string>&) {
        if (BattleFieldUI* ui = self.get()) ui->OnMapLoadedError();
      },
      0, 0, false);
}

void BattleFieldUI::OnMapLoaded() {
  // Both branches yield a temporary string, which the const reference keeps alive until the
  // function ends.
  const std::string& prefabName = _stageItemConfig ? _stageItemConfig->mapPrefabName : std::string();
  std::shared_ptr<engine::Template> tmpl = AssetsManager::LoadPrefab(_mapUrl, prefabName);
  if (!tmpl) {
    engine::Debug::LogError("BattleFieldUI::OnMapLoaded with no prefab : " + _mapUrl + ":" + prefabName);
    return;
  }
  engine::GameObject* map = engine::Instantiate(*tmpl, transform());
  map->AddComponent<BattleFieldManager>();
}
