// One frame of a heavy battle at steady state: six heroes, 150 monsters that neither move nor
// die, 600 hero bullets looping between the top edge and the wall, the scripts' battle of the
// test fixture (real Lua, bundles packed by tools/assetpack, the virtual clock). BM_BattleTick
// runs whole engine frames (the trigger pass, the manager's tick with its two walks, the skeleton
// and tween advance, the rest of the frame); the baseline calls the same steps directly: the
// trigger pass, the battle clock, the "FightUpdate" and "AniUpdate" handlers of the same
// components in one plain loop in the walk's order, the five services, skeletons and tweens.
// Before timing, both ways run 30 frames of one seeded battle and must leave the same positions
// and notifications.
#include <benchmark/benchmark.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "battle/FightTickUtils.h"
#include "battle/HeroSkillItem.h"
#include "battle/TalentController.h"
#include "battle/actors/HeroBulletCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/bonus/RaidFeatureManager.h"
#include "battle/config/HeroSkillConfig.h"
#include "battle/config/SkillBulletParamConfig.h"
#include "battle/field/AoeManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/FightMessage.h"
#include "core/base/LayerNames.h"
#include "engine/physics/Physics.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

constexpr int kMonsters = 150;
constexpr int kBullets = 600;
constexpr int kHeroes = 6;
constexpr int kCheckFrames = 30;

const char* kHeavyTables = R"LUA(
DB.stageWaveCfg[101].monster_group = { { birth_time = 100000, monster_id = 1, number = 1, interval = 1 } }
DB.monsterBaseCfg[1].props = { [161] = 1e12, [101] = 10, [181] = 0, [191] = 50 }
DB.heroBaseCfg = {}
DB.heroStarLevelCfg = {}
for t = 11, 16 do
  DB.heroBaseCfg[t] = { name = "H" .. t, quality = 3, camp = 1, type = 1, model_id = 1, icon = "", cd_skill_base_id = 0 }
  DB.heroStarLevelCfg[t] = { [1] = { skill_ids = {}, props = {} } }
end
DB.heroManualCfg = {}
DB.fetterCfg = {}
DB.heroSkillConfig = { [501] = { base_id = 501, type = 2, bullet_target_type = 2, damage_rate = 100 } }
DB.modelConfig[2] = { name = "Bolt", width = 20, height = 20, center = 0, scale_x = 1, scale_y = 1 }
DB.bulletConfig = { [1] = { model_id = 2, hit_times = 0, move_speed = 500 } }
DB.skillBulletParamCfg = { [1] = { bullet_type = 1, loop_times = 1000000000 } }
function BuildHeavyBattle()
  local m = BattleFieldManager.ins
  for t = 11, 16 do m:InitHeroPool(t):SetStar(1) m:OnSelectHero(t) end
  for i = 0, 149 do
    local info = m.characterInfoLogic:CreateMonsterCharacterInfo(1)
    m:OnMonsterBirth(info, Vector3((i % 15) * 40 - 280, math.floor(i / 15) * 60 - 200, 0))
  end
end
)LUA";

// A started battle of the fixture with the heavy field built.
class HeavyBattle : public BattleFieldTest {
 public:
  void TestBody() override {}

  bool Build(int seed) {
    SetUp();
    LayerNames::Register();
    PackBattle();
    Run(kHeavyTables);
    engine::Random::InitState(seed);
    if (!(StartBattle() && RunUntil([&] { return field() && field()->wallCharacter; }, 300))) return false;
    Run("BuildHeavyBattle()");
    HeroCharacter* hero = field()->GetHeroCharacter(11);
    if (!hero) return false;
    skill = std::make_shared<HeroSkillItem>();
    skill->info = &HeroSkillConfig::GetSkillItemConfig(501);
    skill->ownerId = hero->info->GetValueInt(CharacterPropsId::Id);
    const SkillBulletParamItemConfig* loop = &SkillBulletParamConfig::GetSkillBulletParamItemConfig(1);
    for (int i = 0; i < kBullets; ++i) {
      auto info = field()->characterInfoLogic->CreateHeroBulletCharacterInfo(hero, 1, skill);
      HeroBulletCharacter* b = field()->characterManager->CreateHeroBulletCharacter(info);
      b->transform()->localPosition = engine::Vector3(static_cast<float>(i % 30) * 20 - 300,
                                                      static_cast<float>(i / 30) * 30 - 400, 0);
      b->ownerId = skill->ownerId;
      b->SetBulletParam(loop, i);
    }
    actorCount = field()->characterManager->characterCount();
    Gather();
    return true;
  }

  // The components the walks reach, in the walk's order.
  void Gather() {
    const engine::MessageName fightUpdate(FightMessage::FightUpdate);
    const engine::MessageName aniUpdate(FightMessage::AniUpdate);
    fightUpdates.clear();
    aniUpdates.clear();
    field()->gameObject()->VisitComponents(false, [&](engine::Component* c) {
      if (c->HasMessageHandler(fightUpdate)) fightUpdates.push_back(c);
      if (c->HasMessageHandler(aniUpdate)) aniUpdates.push_back(c);
      return true;
    });
  }

  // The same steps as a frame's battle work, called directly.
  void DirectStep() {
    static const engine::MessageName fightUpdate(FightMessage::FightUpdate);
    static const engine::MessageName aniUpdate(FightMessage::AniUpdate);
    static const std::any none;
    const float dt = engine::Time::deltaTime();
    BattleFieldManager* f = field();
    engine::Physics::RunTriggerPass();
    f->fightTickUtils->Update(dt);
    for (engine::Component* c : fightUpdates) c->ReceiveMessage(fightUpdate, none);
    for (engine::Component* c : aniUpdates) c->ReceiveMessage(aniUpdate, none);
    f->aoeManager->FightUpdate();
    f->monsterBirthLogic->FightUpdate();
    f->talentController->FightUpdate();
    f->featureManager->FightUpdate();
    f->developEffectMgr->FightUpdate();
    engine::SkeletonAnimation::AdvanceAll(dt);
    engine::Tweens::AdvanceAll(dt);
  }

  // Every actor's position, bit for bit, and the notifications without their frame numbers.
  std::string Fingerprint() {
    std::string out;
    field()->gameObject()->VisitComponents(false, [&](engine::Component* c) {
      if (auto* a = dynamic_cast<BaseCharacter*>(c)) {
        engine::Vector3 p = a->transform()->localPosition;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d:%a,%a;", a->info ? a->info->GetValueInt(CharacterPropsId::Id) : 0,
                      static_cast<double>(p.x), static_cast<double>(p.y));
        out += buf;
      }
      return true;
    });
    return out + "|" + std::regex_replace(BattleNotes(), std::regex("@[0-9]+:"), "@") + "|" +
           std::to_string(field()->characterManager->characterCount());
  }

  void Close() { TearDown(); }

  std::shared_ptr<HeroSkillItem> skill;
  std::vector<engine::Component*> fightUpdates;
  std::vector<engine::Component*> aniUpdates;
  int actorCount = 0;
};

// The two ways leave the same battle after 30 frames; an empty text when they do.
std::string SameWork() {
  static std::string verdict = [] {
    std::string a, b;
    {
      HeavyBattle battle;
      if (!battle.Build(4242)) return std::string("the battle did not start");
      for (int i = 0; i < kCheckFrames; ++i) engine::Application::RunFrame();
      a = battle.Fingerprint();
      battle.Close();
    }
    {
      HeavyBattle battle;
      if (!battle.Build(4242)) return std::string("the battle did not start");
      for (int i = 0; i < kCheckFrames; ++i) battle.DirectStep();
      b = battle.Fingerprint();
      battle.Close();
    }
    return a == b ? std::string() : std::string("the frames and the direct steps leave different battles");
  }();
  return verdict;
}

void BM_BattleTick(benchmark::State& state) {
  if (std::string why = SameWork(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  HeavyBattle battle;
  if (!battle.Build(4242)) {
    state.SkipWithError("the battle did not start");
    return;
  }
  for (int i = 0; i < 60; ++i) engine::Application::RunFrame();
  for (auto _ : state) engine::Application::RunFrame();
  if (battle.field()->characterManager->characterCount() != battle.actorCount)
    state.SkipWithError("an actor was created or removed");
  state.counters["actors"] = battle.actorCount;
  battle.Close();
}
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond);

void BM_BattleTick_Baseline(benchmark::State& state) {
  if (std::string why = SameWork(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  HeavyBattle battle;
  if (!battle.Build(4242)) {
    state.SkipWithError("the battle did not start");
    return;
  }
  for (int i = 0; i < 60; ++i) battle.DirectStep();
  for (auto _ : state) battle.DirectStep();
  if (battle.field()->characterManager->characterCount() != battle.actorCount)
    state.SkipWithError("an actor was created or removed");
  state.counters["actors"] = battle.actorCount;
  battle.Close();
}
BENCHMARK(BM_BattleTick_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace
