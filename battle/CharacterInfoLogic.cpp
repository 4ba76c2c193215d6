/*
 * Turns configuration rows into the property bags that actors fight with, and gives each new actor
 * its instance id. A creator looks up its row, takes the next id from its own counter, fills the
 * bag, then repeats the most used values in plain fields. The counters live as long as the
 * service, so ids stay distinct within a battle only if Init runs before the first creation and
 * not again during it. Hero bullets and the wall also take in battle bonuses while they are built;
 * heroes, monsters and monster bullets start from their row or item alone.
 */
#include "battle/CharacterInfoLogic.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/GemEffectController.h"
#include "battle/SkillBaseItem.h"
#include "battle/TalentController.h"
#include "battle/actors/BattleFieldHeroItem.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/BulletConfig.h"
#include "battle/config/HeroBaseConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/SkillItemConfig.h"
#include "battle/config/WallConfig.h"
#include "battle/field/BattleFieldManager.h"

namespace {

using Id = CharacterPropsId;

// A bag that starts as a copy of a record's properties; the record must carry them.
template <class Info>
std::shared_ptr<Info> InfoFromProps(const std::shared_ptr<const PropsMap>& props, const char* what) {
  // A row without properties stops the creation here, before the caller has advanced its id
  // counter.
  if (!props) throw std::runtime_error(std::string("configuration ") + what + ": no \"props\"");
  auto info = std::make_shared<Info>();
  // The map is copied, so later writes to one actor's bag cannot change the configuration row
  // shared by all actors of that type.
  info->InitProps(std::make_shared<PropsMap>(*props));
  return info;
}

// (MaxHp + MaxHpPlus) * (MaxHpRate + 1), MaxHpRate a plain factor.
void SetMaxHp(BaseCharacterInfo& info) {
  // MaxHp 1000, MaxHpPlus 200 and MaxHpRate 0.5 give 1200 * 1.5 = 1800. The rate is not divided by
  // 100 here, unlike the percent rates in FightCalculate.
  double m = (info.GetValueDouble(Id::MaxHp) + info.GetValueDouble(Id::MaxHpPlus)) *
             (info.GetValueDouble(Id::MaxHpRate) + 1);
  // The actor starts at full health, and MaxHpFinal keeps the total for damage measured against
  // the maximum. Anything added to the MaxHp properties after this call changes neither value.
  info.SetValue(Id::Hp, m);
  info.SetValue(Id::MaxHpFinal, m);
}

// The sum is made in 64 bits and clamped before narrowing, so large bonuses stop at the 32-bit
// limit instead of wrapping to a negative count.
int32_t SaturatedSum(int64_t sum) {
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void CharacterInfoLogic::Init() {
  // The counters are raised before use, so the first hero gets 1, the first hero bullet 101 and
  // the first monster 1000001. The ranges stay apart as long as no kind outgrows the gap to the
  // next, which for heroes is 100.
  _curHeroId = HeroIdMin;
  _curHeroBulletId = HeroBulletIdMin;
  _curMonsterId = MonsterIdMin;
  _curMonsterBulletId = MonsterBulletIdMin;
}

std::shared_ptr<HeroCharacterInfo> CharacterInfoLogic::CreateHeroCharacterInfo(int32_t index,
                                                                               const BattleFieldHeroItem& heroItem) {
  const HeroStarLevelItemConfig& star = HeroBaseConfig::GetHeroStarLevelItemConfig(heroItem.typeId, heroItem.star);
  const HeroBaseItemConfig& base = *star.baseInfo;
  auto info = InfoFromProps<HeroCharacterInfo>(star.props, "heroStarLevelCfg");
  // Taken after the lookups that can throw, so a failed creation does not use up an id.
  const int32_t id = ++_curHeroId;
  info->SetValue(Id::TypeId, heroItem.typeId);
  info->SetValue(Id::Star, heroItem.star);
  info->SetValue(Id::HeroType, base.heroType);
  info->SetValue(Id::Camp, base.camp);
  info->SetValue(Id::Quality, base.quality);
  info->SetValue(Id::Hp, 1);
  info->SetValue(Id::Id, id);
  info->SetValue(Id::FightLevel, 1);
  info->SetValue(Id::ModelId, base.modelId);
  // These values belong to the individual hero and overwrite what the star row supplied under the
  // same keys.
  for (int32_t key : {Id::Attack, Id::AttackSpeed, Id::CritRatio, Id::CritDamage, Id::CdReduce,
                      Id::SkillDamageRatePlus, Id::AttackDamageRatePlus})
    info->SetValue(key, heroItem.baseProps.GetValueDouble(key));
  info->typeId = heroItem.typeId;
  info->id = id;
  info->posIndex = index;
  info->modelId = base.modelId;
  return info;
}

std::shared_ptr<HeroBulletCharacterInfo> CharacterInfoLogic::CreateHeroBulletCharacterInfo(
    const HeroCharacter* hero, int32_t typeId, std::shared_ptr<HeroSkillBaseItem> skillItem) {
  const BulletItemConfig& cfg = BulletConfig::GetBulletItemConfig(typeId);
  auto info = std::make_shared<HeroBulletCharacterInfo>();
  const int32_t id = ++_curHeroBulletId;
  info->SetValue(Id::Id, id);
  info->SetValue(Id::TypeId, typeId);
  info->SetValue(Id::HitTimes, 0);
  info->SetValue(Id::ModelId, cfg.modelId);

  BattleFieldManager* field = BattleFieldManager::ins;
  const GemEffectController* gems = field ? field->gemEffectController.get() : nullptr;
  const DevelopEffectMgr* develop = field ? field->developEffectMgr.get() : nullptr;
  // The gem amount is cut to an integer before it is added, while the develop amount is read as
  // one. No monster is passed because a bullet has no target yet at this point.
  auto bonus = [&](int32_t key) -> int64_t {
    int64_t v = 0;
    if (gems) v += BaseProps::TruncateToInt(gems->GetHeroPropValueDouble(hero, key, nullptr));
    if (develop) v += develop->GetHeroPropValueInt(hero, key, nullptr);
    return v;
  };
  // A row value of 1, a skill extra of 2 and a battle bonus of 1 give 4 hits; an attack bonus of 1
  // makes it 5 for a normal attack. Bonuses gained later do not enter the value stored here.
  int64_t maxHitTimes = cfg.maxHitTimes;
  if (skillItem) maxHitTimes += skillItem->GetExtraInfoPropValueInt(Id::BulletHitTimesPlus);
  maxHitTimes += bonus(Id::BulletHitTimesPlus);
  if (skillItem && skillItem->info && skillItem->info->skillType == SkillTypeEnum::Attack)
    maxHitTimes += bonus(Id::AttackBulletHitTimesPlus);
  info->SetValue(Id::MaxHitTimes, SaturatedSum(maxHitTimes));
  info->SetValue(Id::MoveSpeed, cfg.moveSpeed);

  info->typeId = typeId;
  info->id = id;
  // Moved only now because the hit limit above still reads the skill through this pointer.
  info->skillItem = std::move(skillItem);
  info->modelId = cfg.modelId;
  info->isLockRotation = cfg.isLockRotation;
  return info;
}

std::shared_ptr<MonsterCharacterInfo> CharacterInfoLogic::CreateMonsterCharacterInfo(int32_t typeId) {
  const MonsterItemConfig& cfg = MonsterBaseConfig::GetMonsterItemConfig(typeId);
  auto info = InfoFromProps<MonsterCharacterInfo>(cfg.props, "monsterBaseCfg");
  const int32_t id = ++_curMonsterId;
  info->SetValue(Id::TypeId, typeId);
  info->SetValue(Id::ModelId, cfg.modelId);
  info->SetValue(Id::Quality, cfg.quality);
  info->SetValue(Id::Id, id);
  info->SetValue(Id::FightLevel, 3);
  SetMaxHp(*info);
  info->typeId = typeId;
  info->id = id;
  info->modelId = cfg.modelId;
  info->baseId = cfg.baseId;
  return info;
}

std::shared_ptr<MonsterBulletCharacterInfo> CharacterInfoLogic::CreateMonsterBulletCharacterInfo(
    int32_t typeId, std::shared_ptr<MonsterSkillBaseItem> skillItem) {
  const BulletItemConfig& cfg = BulletConfig::GetBulletItemConfig(typeId);
  auto info = std::make_shared<MonsterBulletCharacterInfo>();
  const int32_t id = ++_curMonsterBulletId;
  info->SetValue(Id::Id, id);
  info->SetValue(Id::TypeId, typeId);
  info->SetValue(Id::HitTimes, 0);
  info->SetValue(Id::ModelId, cfg.modelId);
  // Taken straight from the row: a monster's bullet gets no hit bonus from its skill or the
  // battle.
  info->SetValue(Id::MaxHitTimes, cfg.maxHitTimes);
  info->SetValue(Id::MoveSpeed, cfg.moveSpeed);
  info->typeId = typeId;
  info->id = id;
  info->skillItem = std::move(skillItem);
  info->modelId = cfg.modelId;
  return info;
}

std::shared_ptr<WallCharacterInfo> CharacterInfoLogic::CreateWallCharacterInfo() {
  const WallItemConfig& cfg = WallConfig::GetWallConfig();
  auto info = InfoFromProps<WallCharacterInfo>(cfg.props, "wallCfg");
  info->SetValue(Id::Id, WallId);
  info->SetValue(Id::FightLevel, 1);
  // The bonuses must be in the bag before SetMaxHp reads it, or extra wall health would be lost.
  // Without a running battle the wall has its row values only.
  if (BattleFieldManager* field = BattleFieldManager::ins) {
    field->globalWallProps.AddTo(info.get());
    if (field->gemEffectController) field->gemEffectController->GetWallGemProps()->AddTo(info.get());
    if (field->talentController) field->talentController->GetWallProps()->AddTo(info.get());
  }
  SetMaxHp(*info);
  info->id = WallId;
  return info;
}
