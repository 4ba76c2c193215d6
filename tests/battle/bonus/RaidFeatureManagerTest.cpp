/*
 * Checks the raid feature stores and the effect kinds that write to them, with script tables as
 * the configuration and a BattleFieldManager as the owner of the stores. SetUp fills the tables,
 * routes the script callback into the sent list and then builds the field, so an applied effect
 * can be seen both in the manager's getters and in the recorded messages. Each enhancement row
 * carries the id of its effect, which lets a test apply an effect by that one number. Tests that
 * need no scripts build a RaidFeatureManager of their own.
 */
#include "battle/bonus/RaidFeatureManager.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/HeroCharacter.h"
#include "battle/bonus/RaidFeatureItem.h"
#include "battle/config/RaidFeatureConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/LuaFacade.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "tests/battle/BattleTestFixture.h"

namespace {

struct Sent {
  std::string name;
  std::any body;
};

class RaidFeatureTest : public BattleLuaTest {
 protected:
  void SetUp() override {
    BattleLuaTest::SetUp();
    // Heroes 7 and 8 share type 3 but stand in camps 2 and 1, so a change for a camp can be told
    // from a change for a type. Buff 1 has state 0 and buff 2 state 4 for the same kind of
    // contrast.
    Lua(R"(
      DB.heroBaseCfg = { [7] = { name = "h", icon = "i", camp = 2, type = 3 },
                         [8] = { name = "h", icon = "i", camp = 1, type = 3 } }
      DB.buffCfg = { [1] = { state = 0 }, [2] = { state = 4 } }
      DB.raidFeatureEffectCfg = {
        [28] = { effect_type = 28, param_value1 = 0.5 },
        [33] = { effect_type = 33, param_id = 2, param_key = 101, param_value1 = 10 },
        [34] = { effect_type = 34, param_id = 3, param_key = 101, param_value1 = 5 },
        [35] = { effect_type = 35, param_id = 2, param_value1 = 6.8 },
        [36] = { effect_type = 36, param_value1 = 1.5 },
        [39] = { effect_type = 39 },
        [40] = { effect_type = 40, param_id = 4, param_value1 = 20 },
        [99] = { effect_type = 99 } }
      DB.raidFeatureEnhancementCfg = {}
      for id in pairs(DB.raidFeatureEffectCfg) do
        DB.raidFeatureEnhancementCfg[id] = { condition_id = 1, effect_id = id }
      end
    )");
    // The lambda holds the fixture's this pointer in a static callback, so it must be taken off
    // before the fixture dies.
    LuaFacade::callback = [this](const std::string& name, const std::any& body, const std::string&) {
      sent.push_back({name, body});
    };
    fieldObject = engine::GameObject::Create("field");
    field = fieldObject->AddComponent<BattleFieldManager>();
    field->InitLogic();
  }
  // The callback goes first, so nothing sent while the objects are destroyed reaches the list. The
  // base fixture is torn down last, as the set-up ran it first.
  void TearDown() override {
    LuaFacade::callback = nullptr;
    for (engine::GameObject* go : objects) engine::DestroyImmediate(go);
    engine::DestroyImmediate(fieldObject);
    BattleLuaTest::TearDown();
  }

  RaidFeatureManager& mgr() { return *field->featureManager; }
  // Follows effect_id from the enhancement row to the effect row and runs it. The item lives only
  // for this call, so a test can check only what the effect left in the manager or sent to the
  // scripts.
  void Apply(int32_t effectId) {
    RaidFeatureItem item;
    item.Init(RaidFeatureConfig::GetRaidFeatureEnhancementItemConfig(effectId), &mgr().conditionManager);
    item.OnEffect();
  }
  // Writes the hero straight into the field's slot array with nothing but a type id in its info.
  // The object is also kept in the objects list, because TearDown destroys the heroes from there.
  void PlaceHero(size_t slot, int32_t typeId) {
    engine::GameObject* go = engine::GameObject::Create("hero");
    objects.push_back(go);
    HeroCharacter* hero = go->AddComponent<HeroCharacter>();
    hero->info = std::make_shared<HeroCharacterInfo>();
    hero->info->typeId = typeId;
    field->heroCharacters[slot] = hero;
  }

  engine::GameObject* fieldObject = nullptr;
  BattleFieldManager* field = nullptr;
  std::vector<engine::GameObject*> objects;
  std::vector<Sent> sent;
};

TEST_F(RaidFeatureTest, ABattleStartsWithEveryReaderAtItsDefault) {
  EXPECT_TRUE(mgr().featureItems.empty());
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropsValueDouble(7, 101), 0);
  EXPECT_EQ(mgr().GetHeroMaxFightLevel(2), 0);
  EXPECT_FLOAT_EQ(mgr().GetMonsterDeBuffTimePlus(2), 0);
  mgr().FightUpdate();
  EXPECT_TRUE(sent.empty());
}

TEST_F(RaidFeatureTest, TheMaximumFightLevelOfACamp) {
  struct Case {
    std::map<int32_t, int32_t> caps;
    int32_t camp2, camp1;
  };
  // Camp -1 stands for every camp without an entry of its own: with {-1: 7, 2: 4}, camp 2 reads 4
  // and camp 1 falls back to 7. With no entry at all the answer is 0.
  const std::vector<Case> cases = {
      {{{-1, 7}}, 7, 7},
      {{{-1, 7}, {2, 4}}, 4, 7},
      {{{2, 0}, {-1, 7}}, 0, 7},  // the camp's own entry wins, whatever its value
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    // A new manager for each case keeps the caps of one case out of the next.
    RaidFeatureManager m;
    for (auto [camp, cap] : c.caps) m.SetHeroFightLevelMax(camp, cap);
    EXPECT_EQ(m.GetHeroMaxFightLevel(2), c.camp2);
    EXPECT_EQ(m.GetHeroMaxFightLevel(1), c.camp1);
  }
  RaidFeatureManager m;
  m.SetHeroFightLevelMax(2, 4);
  m.SetHeroFightLevelMax(2, 3);  // replaced, not raised
  EXPECT_EQ(m.GetHeroMaxFightLevel(2), 3);

  // What the battle input makes of them: 0 or less is the default of 5.
  mgr().SetHeroFightLevelMax(2, 0);
  mgr().SetHeroFightLevelMax(-1, 7);
  // Camp 2's own 0 hides the general 7 and then becomes the default, while camp 1 has no entry and
  // gets the 7.
  EXPECT_EQ(BattleFieldCSData::ins()->GetMaxFightLevel(2), BattleFieldCSData::MaxFightLevel);
  EXPECT_EQ(BattleFieldCSData::ins()->GetMaxFightLevel(1), 7);
}

TEST_F(RaidFeatureTest, EffectKindsChangeTheStoresAndTellTheScripts) {
  Apply(35);
  // The store keeps whole levels, so 6.8 is cut to 6, while the message below still carries 6.8 as
  // a double.
  EXPECT_EQ(mgr().GetHeroMaxFightLevel(2), 6);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "BATTLE_FIELD_MAX_FIGHT_LEVEL_CHANGE");
  auto body = std::any_cast<std::vector<std::any>>(sent[0].body);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(std::any_cast<int32_t>(body[0]), 2);
  EXPECT_DOUBLE_EQ(std::any_cast<double>(body[1]), 6.8);

  Apply(33);
  Apply(33);  // two changes of one camp and prop add up
  Apply(34);
  // Two changes of 10 for camp 2 and one of 5 for type 3 make 25.
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropsValueDouble(7, 101), 25);  // camp 2 and type 3
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropsValueDouble(8, 101), 5);   // type 3 only
  EXPECT_DOUBLE_EQ(mgr().GetHeroPropsValueDouble(8, 102), 0);

  Apply(36);
  EXPECT_FLOAT_EQ(mgr().GetMonsterDeBuffTimePlus(2), 1.5f);
  EXPECT_FLOAT_EQ(mgr().GetMonsterDeBuffTimePlus(1), 0);  // a buff without a state

  sent.clear();
  Apply(28);
  Apply(40);
  Apply(99);  // an unknown kind does nothing
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "BATTLE_FIELD_BUY_HERO_COST_RATE_CHANGE");
  // Effect 28 sends the bare rate as a double and effect 40 a list of two values under the same
  // message name, so a receiver has to tell the two bodies apart.
  EXPECT_DOUBLE_EQ(std::any_cast<double>(sent[0].body), 0.5);
  EXPECT_EQ(sent[1].name, "BATTLE_FIELD_BUY_HERO_COST_RATE_CHANGE");
  EXPECT_EQ(std::any_cast<std::vector<std::any>>(sent[1].body).size(), 2u);
}

TEST_F(RaidFeatureTest, RandomRemoveHeroNamesAHeroOfAnOccupiedSlot) {
  Apply(39);
  EXPECT_TRUE(sent.empty());  // no hero, nothing sent

  PlaceHero(1, 7);
  PlaceHero(4, 8);
  // The fixed seed makes the 200 picks repeatable. An even choice between two heroes gives about
  // 100 each, so a bound of 60 catches a lopsided pick without depending on the exact split.
  engine::Random::InitState(11);
  std::map<int32_t, int> picked;
  for (int i = 0; i < 200; ++i) mgr().RandomRemoveHero();
  ASSERT_EQ(sent.size(), 200u);
  for (const Sent& s : sent) {
    EXPECT_EQ(s.name, "BATTLE_FIELD_REMOVE_HERO");
    // The body is the hero's type id, not the slot: 7 and 8 are counted here, never 1 and 4.
    ++picked[std::any_cast<int32_t>(s.body)];
  }
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_GT(picked[7], 60);
  EXPECT_GT(picked[8], 60);
  // The provider removes nothing itself.
  EXPECT_TRUE(field->heroCharacters[1]);
  EXPECT_TRUE(field->heroCharacters[4]);
}

}  // namespace
