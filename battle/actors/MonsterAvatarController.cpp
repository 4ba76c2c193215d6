/*
 * Finishes a monster's avatar once its model has loaded, adding the hit flash and the render-queue
 * sorter before the skeleton player starts. Calls made earlier are harmless: the flash ones do
 * nothing and the queue value is kept for later.
 */
#include "battle/actors/MonsterAvatarController.h"

#include "battle/FightTickUtils.h"
#include "battle/field/BattleFieldManager.h"

void MonsterAvatarController::SetRenderQ(int32_t value) {
  _renderQ = value;
  if (UIMonsterSort* s = monsterSort.get()) s->SetRenderQueue(value);
}

void MonsterAvatarController::ResetColor() {
  if (SpineColorHelp* c = _colorHelp.get()) c->Init();
}

void MonsterAvatarController::PlayBeAttackedEffect() {
  if (SpineColorHelp* c = _colorHelp.get()) c->Play();
}

void MonsterAvatarController::OnLoadCompleted() {
  engine::GameObject* model = InstantiateModel();
  if (!model) return;
  if (!avatarMain) {
    LogNoPrefab();
    return;
  }
  SpineColorHelp* color = model->GetOrAddComponent<SpineColorHelp>();
  // The flash runs at the battle's speed.
  color->fightSpeed = [] {
    // Looked up on each call, so a changed time scale takes effect; without a battle the speed is
    // 1.
    BattleFieldManager* bf = BattleFieldManager::ins;
    return bf && bf->fightTickUtils ? bf->fightTickUtils->timeScale : 1.0f;
  };
  _colorHelp = color;
  color->Init();
  if (!monsterSort) {
    UIMonsterSort* sort = model->GetOrAddComponent<UIMonsterSort>();
    monsterSort = sort;
    sort->Init();
    // Applies a queue value that was set before the sorter existed.
    sort->SetRenderQueue(_renderQ);
  }
  StartPlayer();
}
