/*
 * Checks how equipped gems turn into bonuses for heroes, monsters, the wall, buffs and areas. Each
 * test passes a list of gem rows to Start, which stores their ids and builds a battle field whose
 * gem controller sorts them into stores by effect type. The tests then read the stores through the
 * controller's getters or call its wall recovery hooks, with bare actors supplying the camp,
 * health, quality, state and position that the conditions depend on. Messages sent to Lua are
 * captured for comparison.
 */
#include "battle/GemEffectController.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/StateController.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/BuffConfig.h"
#include "battle/config/GemEffectConfig.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/LuaFacade.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

using Id = CharacterPropsId;

// Gem rows: id = { effect_type, param_key, param_key1, param_value1, param_key2, param_value2 }.
constexpr const char* kGems = R"(
  local rows = {
    [1] = { 1, 0, 0, 0.25 },
    [2] = { 2, 0, 103, 1, 104, 2 },
    [3] = { 3, 2, 103, 10 }, [4] = { 3, 2, 103, 10 },
    [5] = { 5, 3, 103, 7 },
    [6] = { 6, 50, 103, 11 },
    [7] = { 7, 0, 103, 13 },
    [8] = { 8, 50, 301, 3 },
    [9] = { 9, 300, 301, 5 },
    [10] = { 10, 0, 0, 10 }, [11] = { 11, 0, 0, 20 }, [12] = { 12, 0, 0, 30 },
    [13] = { 13, 0, 171, 40 },
    [14] = { 14, 3, 631, 1.5 },
    [15] = { 15, 0, 0, 5, 0, 10 }, [16] = { 15, 0, 0, 0, 0, 20 },
    [17] = { 16, 0, 0, 5, 0, 200 },
    [18] = { 17, 4, 634, 0.5 },
    [19] = { 18, 50, 0, 3 }, [20] = { 18, 30, 0, 2 }, [21] = { 18, 50, 0, 1 },
    [22] = { 19, 6, 103, 17 },
    [23] = { 99, 0, 103, 1000 },
  }
  DB.gemEffectCfg = {}
  for id, r in pairs(rows) do
    DB.gemEffectCfg[id] = { effect_type = r[1], param_key = r[2], param_key1 = r[3], param_value1 = r[4],
                            param_key2 = r[5] or 0, param_value2 = r[6] or 0, desc = "gem" .. id }
  end
  DB.buffCfg = { [1] = { state = 3 }, [2] = { state = 4 } }
  DB.skillAoeCfg = { [1] = { show_type = 4 }, [2] = { show_type = 5 } }
)";

class GemEffectTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    BattleLuaTest::SetUp();
    BattleFieldCSData::ResetForTest();
    Lua(kGems);
    // The capture is in place before any test calls Start, because the card weight message goes
    // out while the controller initialises.
    LuaFacade::callback = [this](const std::string& name, const std::any& body, const std::string&) {
      sent.emplace_back(name, body);
    };
  }
  void TearDown() override {
    // The callback points into this fixture, so it is removed before anything is torn down.
    LuaFacade::callback = nullptr;
    for (engine::GameObject* go : objects) engine::DestroyImmediate(go);
    if (fieldObject) engine::DestroyImmediate(fieldObject);
    BattleFieldCSData::ResetForTest();
    BattleLuaTest::TearDown();
  }

  // The ids must be stored before InitLogic, which is when the controller reads them. Call this
  // once per test: TearDown destroys just the field object held last.
  GemEffectController& Start(std::vector<int32_t> gems) {
    BattleFieldCSData::ins()->SetGemEffectIds(std::move(gems));
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
    return *field->gemEffectController;
  }
  // Actors are remembered for TearDown, and their info carries nothing beyond the given
  // properties.
  template <class Actor, class Info>
  Actor* Make(std::initializer_list<std::pair<const int32_t, double>> props) {
    engine::GameObject* go = engine::GameObject::Create("actor");
    objects.push_back(go);
    Actor* actor = go->AddComponent<Actor>();
    auto info = std::make_shared<Info>();
    info->InitProps(std::make_shared<PropsMap>(props));
    actor->info = info;
    return actor;
  }
  HeroCharacter* Hero(int32_t camp, int32_t heroType = 1) {
    return Make<HeroCharacter, HeroCharacterInfo>({{Id::Camp, camp}, {Id::HeroType, heroType}});
  }
  // The default quality of 1 is an ordinary monster; from 2 up the boss bonuses apply.
  MonsterCharacter* Monster(double hp, double maxHp, int32_t quality = 1) {
    return Make<MonsterCharacter, MonsterCharacterInfo>({{Id::Hp, hp}, {Id::MaxHpFinal, maxHp}, {Id::Quality, quality}});
  }
  // Registers the wall with the field, where the controller looks for it, so Start has to come
  // first.
  WallCharacter* Wall(double hp, double maxHp) {
    WallCharacter* wall = Make<WallCharacter, WallCharacterInfo>({{Id::Hp, hp}, {Id::MaxHpFinal, maxHp}});
    field->wallCharacter = wall;
    return wall;
  }

  engine::GameObject* fieldObject = nullptr;
  BattleFieldManager* field = nullptr;
  std::vector<engine::GameObject*> objects;
  std::vector<std::pair<std::string, std::any>> sent;
};

TEST_F(GemEffectTest, NoGemsReadZeroAndTellNothing) {
  GemEffectController& gems = Start({});
  HeroCharacter* hero = Hero(2);
  MonsterCharacter* monster = Monster(100, 100, 3);
  for (int32_t prop : {Id::AttackRate, Id::DamageBonusPlus, 301}) {
    EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(hero, prop, monster), 0);
    EXPECT_DOUBLE_EQ(gems.GetMonsterPropValueDouble(monster, prop), 0);
  }
  EXPECT_TRUE(gems.GetWallGemProps()->props()->empty());
  EXPECT_TRUE(gems.GetCritAddDamageList().empty());
  EXPECT_TRUE(gems.GetWallDamageImmuneTimeList().empty());
  // Without a card weight gem no message is sent at all, not even one with 0.
  EXPECT_TRUE(sent.empty());
}

TEST_F(GemEffectTest, HeroBagsByCampTypeAndAgainstBossesAndStates) {
  GemEffectController& gems = Start({1, 2, 3, 4, 7, 22, 23});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "BATTLE_FIELD_REFRESH_CARD_WEIGHT_PLUS");
  EXPECT_DOUBLE_EQ(std::any_cast<double>(sent[0].second), 0.25);

  // Gem 2 gives 1 to every hero, and gems 3 and 4 give 10 each to camp 2. Gem 23 has an effect
  // type the controller does not handle, so its 1000 must not appear in any of these sums.
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(Hero(2), Id::AttackRate, nullptr), 21);  // all 1 + camp 20
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(Hero(1), Id::AttackRate, nullptr), 1);
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(Hero(1), 104, nullptr), 2);  // the second key of a gem
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(Hero(1), Id::AttackRate, Monster(1, 1, 1)), 1);
  // The boss gem adds its 13 to the common 1; without a target, or against quality 1, it stays
  // out.
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(Hero(1), Id::AttackRate, Monster(1, 1, 2)), 14);
  MonsterCharacter* stunned = Monster(1, 1, 1);
  stunned->stateController()->AddState(6, 900);
  stunned->stateController()->AddState(6, 901);  // a state held twice counts once
  // The state gem adds 17 to the common 1. Counting both holders of state 6 would give 35.
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(Hero(1), Id::AttackRate, stunned), 18);
}

TEST_F(GemEffectTest, WaveWallHealthMonsterHealthAndDistanceThresholds) {
  GemEffectController& gems = Start({5, 6, 8, 9});
  HeroCharacter* hero = Hero(1);
  struct WaveCase {
    int32_t curWave;
    double bonus;
  };
  // The field's wave index starts at 0, so wave 3 is index 2. The key of gem 5 is inclusive: wave
  // 3 still gets the 7 and wave 4 does not. No wall exists yet, so the wall health gem adds
  // nothing here.
  for (WaveCase c : {WaveCase{0, 7}, {1, 7}, {3, 7}, {4, 0}}) {
    field->waveIndex = c.curWave - 1;
    EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(hero, Id::AttackRate, nullptr), c.bonus) << c.curWave;
  }
  // Wave 10 is past the limit of gem 5, which leaves the wall health gem alone in the next sums.
  field->waveIndex = 9;
  WallCharacter* wall = Wall(500, 1000);
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(hero, Id::AttackRate, nullptr), 0);  // exactly 50 %
  wall->info->SetValue(Id::Hp, 490.0);
  // 490 of 1000 is 49 %, strictly below the key of 50.
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(hero, Id::AttackRate, nullptr), 11);

  // Monster health above the key: 51 % yes, 50 % no. Distance to the wall below the key.
  wall->transform()->localPosition.y = -400;
  MonsterCharacter* monster = Monster(51, 100);
  monster->transform()->localPosition.y = -400 + 299;
  // At 51 % health and a distance of 299 both gems apply: 3 + 5 = 8.
  EXPECT_DOUBLE_EQ(gems.GetMonsterPropValueDouble(monster, 301), 8);
  monster->info->SetValue(Id::Hp, 50.0);
  monster->transform()->localPosition.y = -400 + 300;
  // At exactly 50 % and exactly 300 neither applies, so both comparisons are strict.
  EXPECT_DOUBLE_EQ(gems.GetMonsterPropValueDouble(monster, 301), 0);
}

TEST_F(GemEffectTest, TheRandomDamageBonusIsDrawnAtEveryRead) {
  // The two gems draw from 5 to 10 and from 0 to 20, and the draws are added, so a read lies
  // between 5 and 30.
  GemEffectController& gems = Start({15, 16});
  HeroCharacter* hero = Hero(1);
  // A fixed seed makes the 200 draws, and so the spread checked below, repeatable.
  engine::Random::InitState(3);
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 200; ++i) {
    double v = gems.GetHeroPropValueDouble(hero, Id::DamageBonusPlus, nullptr);
    EXPECT_GE(v, 5);
    EXPECT_LE(v, 30);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // A bonus drawn once and kept would leave both extremes equal, and one of these two checks would
  // fail.
  EXPECT_LT(lo, 10);
  EXPECT_GT(hi, 25);
  EXPECT_DOUBLE_EQ(gems.GetHeroPropValueDouble(hero, Id::AttackRate, nullptr), 0);  // only that prop
}

TEST_F(GemEffectTest, WallBuffAreaCriticalAndImmuneTimeStores) {
  GemEffectController& gems = Start({13, 14, 17, 18, 19, 20, 21});
  EXPECT_DOUBLE_EQ(gems.GetWallGemProps()->GetValueDouble(171), 40);
  // Buff 1 has state 3, the key of gem 14; buff 2 has state 4 and gets nothing. Areas are matched
  // by show type in the same way.
  EXPECT_DOUBLE_EQ(gems.GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(1), 631), 1.5);
  EXPECT_DOUBLE_EQ(gems.GetBuffPropValueDouble(BuffConfig::GetBuffItemConfig(2), 631), 0);
  EXPECT_DOUBLE_EQ(gems.GetAoePropsValueDouble(SkillAoeConfig::GetSkillAoeItemConfig(1), 634), 0.5);
  EXPECT_DOUBLE_EQ(gems.GetAoePropsValueDouble(SkillAoeConfig::GetSkillAoeItemConfig(2), 634), 0);
  ASSERT_EQ(gems.GetCritAddDamageList().size(), 1u);
  EXPECT_DOUBLE_EQ(gems.GetCritAddDamageList()[0]->paramValue2, 200);
  // Thresholds in the order first met; a repeated threshold adds its time.
  auto times = gems.GetWallDamageImmuneTimeList();
  ASSERT_EQ(times.size(), 2u);
  // Gems 19 and 21 share the threshold 50, so their times add up to 3 + 1 = 4 in the place of the
  // first.
  EXPECT_EQ(times[0], (std::pair<int32_t, double>{50, 4}));
  EXPECT_EQ(times[1], (std::pair<int32_t, double>{30, 2}));
  // A copy: consuming it leaves the store whole.
  times.clear();
  EXPECT_EQ(gems.GetWallDamageImmuneTimeList().size(), 2u);
}

TEST_F(GemEffectTest, WallRecoveryHooks) {
  GemEffectController& gems = Start({10, 11, 12});
  gems.OnWaveStart();  // no wall yet: nothing, no failure
  WallCharacter* wall = Wall(100, 1000);
  gems.OnWaveStart();
  // Recovery is a percentage of maximum health: 10 % of 1000 added to 100 gives 200, where 10 % of
  // the current health would give 110.
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 200);
  gems.OnKillMonster(Monster(0, 10, 1));
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 200);
  gems.OnKillMonster(Monster(0, 10, 2));
  // The kill of an ordinary monster healed nothing, while this boss brings 20 % of 1000.
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 400);
  gems.OnBattleFieldLevelUp();
  // A level-up adds 30 % of the maximum: 400 + 300 = 700.
  EXPECT_DOUBLE_EQ(wall->info->GetValueDouble(Id::Hp), 700);
}

}  // namespace
