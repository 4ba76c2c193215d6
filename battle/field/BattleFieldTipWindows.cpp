/*
 * Shows the battle's banners and the boss card, filling them from the configs. Each banner plays
 * its sound, starts its effect and asks for its own delayed close. The boss banner does two things
 * more: once its effect has loaded, the boss picture is painted into it, and its close callback
 * opens the boss card if the base id passes the check. The card closes on a click on its mask.
 */
#include "battle/field/BattleFieldTipWindows.h"

#include <cmath>

#include "assets/UrlManager.h"
#include "battle/config/ModelConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "core/module/UIHelpsCS.h"
#include "engine/ui/UIEventListener.h"
#include "sound/SoundHelps.h"
#include "ui/CommonPaintTexture.h"

namespace {

// A window's data as an integer: integers as they are, numbers rounded, numeric texts parsed.
int32_t ToInt(const std::any& data) {
  // any_cast matches the exact stored type only, so the types are tried one by one. A text held as
  // const char* matches none of them and gives 0.
  if (auto* v = std::any_cast<int32_t>(&data)) return *v;
  if (auto* v = std::any_cast<int64_t>(&data)) return static_cast<int32_t>(*v);
  if (auto* v = std::any_cast<double>(&data)) return static_cast<int32_t>(std::lround(*v));
  if (auto* v = std::any_cast<float>(&data)) return static_cast<int32_t>(std::lround(*v));
  if (auto* v = std::any_cast<std::string>(&data)) {
    try {
      // stoi reads a leading number, so "12abc" gives 12. Text without one, or a number beyond
      // int, throws and ends at the 0 below.
      return std::stoi(*v);
    } catch (const std::exception&) {
    }
  }
  return 0;
}

engine::Transform* FindDeep(engine::Transform* t, const std::string& name) {
  if (!t) return nullptr;
  // Direct children are compared before any subtree is entered, so a near match wins over a deeper
  // one under an earlier sibling. The starting node itself is not compared.
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->name == name) return t->GetChild(i);
  for (int i = 0; i < t->childCount(); ++i)
    if (engine::Transform* f = FindDeep(t->GetChild(i), name)) return f;
  return nullptr;
}

engine::Transform* DirectChild(engine::Transform* t, const std::string& name) {
  // Taking null lets calls be nested: a missing "Pos" simply makes the search for "Image" return
  // null.
  if (!t) return nullptr;
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->name == name) return t->GetChild(i);
  return nullptr;
}

}  // namespace

void BattleFieldStartFightEffectUI::Show(const std::any& data) {
  UIWindow::Show(data);
  SoundHelps::ins()->PlayUIEffectSound(16);
  if (effectWidget) effectWidget->SetEffId(100000024);
  CloseBannerLater("BattleFieldStartFightEffectUI");
}

void BattleFieldMonsterTipEffectUI::Show(const std::any& data) {
  UIWindow::Show(data);
  SoundHelps::ins()->PlayUIEffectSound(17);
  if (effectWidget) effectWidget->SetEffId(100000027);
  CloseBannerLater("BattleFieldMonsterTipEffectUI");
}

void BattleFieldBossTipEffectUI::Show(const std::any& data) {
  UIWindow::Show(data);
  const int32_t bossId = ToInt(data);
  SoundHelps::ins()->PlayUIEffectSound(18);
  const MonsterItemConfig& monster = MonsterBaseConfig::GetMonsterItemConfig(bossId);
  const int32_t baseId = monster.baseId;
  if (effectWidget) {
    engine::Ref<BattleFieldBossTipEffectUI> self(this);
    // The callback is set before SetEffId, so a load that ends within that call can still reach
    // it. The Ref is tested because the window may be gone by then.
    effectWidget->SetCallBack(
        [self, bossId] {
          if (self) self->OnEffectLoaded(bossId);
        },
        nullptr);
    effectWidget->SetEffId(monster.quality == 3 ? 100000026 : 100000025);
  }
  // Only the two ids are captured and the called method is static, so the follow-up does not need
  // the window itself.
  CloseBannerLater("BattleFieldBossTipEffectUI", [bossId, baseId] { ShowMonsterInfoUI(bossId, baseId); });
}

void BattleFieldBossTipEffectUI::OnEffectLoaded(int32_t bossId) {
  // A missing link anywhere in this chain leaves the effect without the picture, while the banner
  // goes on.
  UEffectMovie* movie = effectWidget ? effectWidget->currEffectMovie() : nullptr;
  engine::GameObject* effect = movie ? movie->effectObj.get() : nullptr;
  engine::Transform* an = effect ? FindDeep(effect->transform(), "AN") : nullptr;
  if (!an) return;
  engine::Transform* image = DirectChild(DirectChild(an, "Pos"), "Image");
  if (!image) return;
  const MonsterItemConfig& monster = MonsterBaseConfig::GetMonsterItemConfig(bossId);
  CommonPaintTexture* paint = image->gameObject()->GetOrAddComponent<CommonPaintTexture>();
  paint->Show(UrlManager::GetUITexturePath("BattleFieldModule", monster.fightIcon), 512, 512, 5,
              engine::UIWidget::Pivot::Center);
}

void BattleFieldBossTipEffectUI::ShowMonsterInfoUI(int32_t bossId, int32_t bossBaseId) {
  BattleFieldCSData* data = BattleFieldCSData::ins();
  if (!data->CheckTipBossId(bossBaseId)) return;
  data->OnTipBoss(bossBaseId);
  UIHelpsCS::OpenWindow("BattleFieldBossInfoUI", bossId, true);
}

void BattleFieldBossInfoUI::Show(const std::any& data) {
  UIWindow::Show(data);
  const MonsterItemConfig& monster = MonsterBaseConfig::GetMonsterItemConfig(ToInt(data));
  if (nameLabel) nameLabel->SetText(monster.name);
  if (descLabel) descLabel->SetText(monster.desc);
  if (spineModel) spineModel->SetModel(ModelConfig::GetModelItemConfig(monster.modelId).name, 2, 2, 2, false);
  // A window shown again keeps its first handler; without the flag, each Show would add one more
  // close per click.
  if (mask && !maskBound_) {
    maskBound_ = true;
    engine::Ref<BattleFieldBossInfoUI> self(this);
    engine::UIEventListener::Get(mask.get())->onClick.Add(this, [self](engine::GameObject*) {
      if (self) self->OnClickMask();
    });
  }
}

void BattleFieldBossInfoUI::OnClickMask() { UIHelpsCS::CloseWindow("BattleFieldBossInfoUI"); }
