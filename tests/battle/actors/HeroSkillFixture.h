#pragma once
// Hero skill items on the actors' setting (ActorFixture.h): heroes of type 11 on their slots,
// monsters registered with the wave logic, the damage logic, and skill, bullet, hit, area, buff
// and effect rows in DB[name]. A recording skill item keeps what its virtual steps were asked.
#include <memory>
#include <string>
#include <vector>

#include "battle/DamageLogic.h"
#include "battle/HeroSkillItem.h"
#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/FetterInfo.h"
#include "battle/config/CharacterPropsId.h"
#include "effects/EffectManager.h"
#include "tests/battle/actors/ActorFixture.h"

// Rows by helpers: Skill(id, row) fills base_id (the id) and the columns given.
inline const char* kHeroSkillTables = R"(
DB.heroSkillConfig = {}
function Skill(id, row)
  row.base_id = row.base_id or id
  row.ani_action = row.ani_action or "Attack"
  DB.heroSkillConfig[id] = row
end
DB.heroFightLevelCfg = { [1] = { attack_multi = 1, attack_speed_multi = 1 },
                         [2] = { attack_multi = 1, attack_speed_multi = 1 } }
DB.heroBaseCfg[11].cd_skill_base_id = 0
DB.battleFieldSoundCfg = { [11] = { skill_sounds = {} } }
DB.bulletConfig = {
  [1] = { model_id = 3, hit_times = 1, move_speed = 500 },
  [2] = { model_id = 3, hit_times = 1, move_speed = 500, bullet_angle_id = 1 },
  [3] = { model_id = 3, hit_times = 1, move_speed = 500, bullet_angle_id = 2 },
}
DB.bulletAngleCfg = { [1] = { angles = { -15, 0, 15, 30 } }, [2] = { angles = { 90, -90, 180 } } }
DB.skillBulletHitParamCfg = {}
DB.skillAoeCfg = {}
DB.buffCfg = {}
DB.heroSkillEffectCfg = {}
DB.effectCfg = DB.effectCfg or {}
DB.effectCfg[100000015] = { name = "Fight" }
DB.effectCfg[900] = { name = "fx_hit" }
DB.effectCfg[901] = { name = "fx_ani" }
DB.effectCfg[902] = { name = "fx_exec" }
DB.effectCfg[903] = { name = "fx_split" }
DB.monsterBaseCfg[505] = { base_id = 9, name = "stone", desc = "", fight_icon = "", quality = 1, model_id = 2,
                           immune_states = { 3 }, immune_effects = { 2, 17 } }
)";

// A hero skill that records its steps and then runs them.
class RecordingSkill : public HeroSkillItem {
 public:
  struct Bullet {
    float time;
    int32_t index;
  };
  std::vector<Bullet> bullets;          // every bullet placed, with the battle time
  std::vector<double> damageRates;      // OnExecuteSkillDamage
  std::vector<engine::Vector3> hitAoes; // OnHandlerHitAoe
  std::vector<double> effectRates;      // OnHandlerSkillEffect

  engine::Vector3 GetBulletPosition(engine::Vector3 position, const BulletItemConfig& cfg, int32_t index) override {
    bullets.push_back({FightTickUtils::CurBattleTime(), index});
    return HeroSkillItem::GetBulletPosition(position, cfg, index);
  }
  void OnExecuteSkillDamage(HeroCharacter* hero, MonsterCharacter* monster, double rate) override {
    damageRates.push_back(rate);
    HeroSkillItem::OnExecuteSkillDamage(hero, monster, rate);
  }
  void OnHandlerHitAoe(const engine::Vector3& position) override {
    hitAoes.push_back(position);
    HeroSkillItem::OnHandlerHitAoe(position);
  }
  void OnHandlerSkillEffect(BaseCharacter* hitTarget, double rate, bool isDirectTrigger) override {
    effectRates.push_back(rate);
    HeroSkillItem::OnHandlerSkillEffect(hitTarget, rate, isDirectTrigger);
  }
};

class HeroSkillTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    Lua(kHeroSkillTables);
    field->damageLogic = std::make_unique<DamageLogic>();
    field->fetterInfo = std::make_unique<FetterInfo>();
    MakeWall(1000, 1000);
    EffectManager::ins()->Reset();
    EffectManager::ins()->shownIds.clear();
  }

  // A hero of type 11 on the slot (ids 1 + slot); its own skill list comes from DB.heroStarLevelCfg.
  HeroCharacter* Hero(int32_t slot, const PropsMap& props = {}) {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = 11;
    info->id = 1 + slot;
    info->posIndex = slot;
    info->SetValue(CharacterPropsId::Id, info->id);
    info->SetValue(CharacterPropsId::Hp, 1.0);
    info->SetValue(CharacterPropsId::FightLevel, 1);
    info->SetValue(CharacterPropsId::Camp, 2);
    info->SetValue(CharacterPropsId::ModelId, 2);
    info->SetValue(CharacterPropsId::AttackSpeed, 100.0);
    info->SetValue(CharacterPropsId::Attack, 100.0);
    for (const auto& [k, v] : props) info->SetValue(k, v);
    HeroCharacter* hero = field->characterManager->CreateHeroCharacter(info);
    field->heroCharacters[slot] = hero;
    return hero;
  }
  // A live monster registered with the wave logic.
  MonsterCharacter* Monster(engine::Vector3 pos, double hp = 100, int32_t typeId = 501) {
    MonsterCharacter* m = SpawnMonster(typeId, pos, hp);
    field->monsterBirthLogic->OnMonsterBirth(m);
    return m;
  }
  // A skill item of the hero, bound to the row.
  template <class T = RecordingSkill>
  std::shared_ptr<T> MakeItem(HeroCharacter* hero, int32_t skillId, int32_t index = 0) {
    auto item = std::make_shared<T>();
    item->Init(hero->info->id, skillId, index);
    return item;
  }
  // The live hero bullets of a configuration id.
  std::vector<HeroBulletCharacter*> Bullets(int32_t typeId) const {
    std::vector<HeroBulletCharacter*> out;
    for (int i = 0; i < heroBulletRoot->transform()->childCount(); ++i) {
      auto* b = heroBulletRoot->transform()->GetChild(i)->gameObject()->GetComponent<HeroBulletCharacter>();
      if (b && b->gameObject()->activeSelf() && b->info && b->info->typeId == typeId) out.push_back(b);
    }
    return out;
  }
  // Battle ticks of dt until the battle time reaches t.
  void RunTo(float t, float dt = 0.05f) {
    while (field->fightTickUtils->curTime + 1e-4f < t) Tick(dt);
  }
  double Hp(const BaseCharacter* c) const { return c->info->GetValueDouble(CharacterPropsId::Hp); }
  int Shown(int effectId) const {
    int n = 0;
    for (int id : EffectManager::ins()->shownIds) n += id == effectId;
    return n;
  }
};
