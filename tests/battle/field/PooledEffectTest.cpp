// Effects the pool hands to buffs: an effect whose own life ends goes back to the pool by itself and
// may be handed to another monster's buff at once; the first buff's end then leaves it with its new
// owner (a holder that no longer owns a pooled object can neither use nor return it).
#include "battle/actors/BuffController.h"
#include "battle/actors/BuffItem.h"
#include "battle/actors/MonsterCharacter.h"
#include "effects/EffectThing.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

class PooledEffectTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    Source("Effect/BuffFx.tavno3d/BuffFx.prefab",
           R"({"name": "BuffFx", "components": [{"type": "ParticleSystem", "fields": {"duration": 5, "startLifetime": 1}}]})");
    PackBattle();
    // Two buffs whose effects share one visual: 0.4 s on a 1 s buff, 1 s on a 2 s buff.
    Run(R"(
      DB.effectCfg = DB.effectCfg or {}
      DB.effectCfg[950] = { name = "BuffFx", life_time = 0.4, scale_x = 1, scale_y = 1, scale_z = 1 }
      DB.effectCfg[951] = { name = "BuffFx", life_time = 1, scale_x = 1, scale_y = 1, scale_z = 1 }
      DB.buffCfg = DB.buffCfg or {}
      DB.buffCfg[50] = { base_id = 50, group_id = 50, state = 0, replace_type = 1, loop_time = 0, life_time = 1,
                         add_effect_id = 950 }
      DB.buffCfg[51] = { base_id = 51, group_id = 51, state = 0, replace_type = 1, loop_time = 0, life_time = 2,
                         add_effect_id = 951 }
    )");
  }
  static EffectThing* EffectOf(MonsterCharacter* m) {
    auto buffs = m->buffController()->buffs();
    return buffs.empty() ? nullptr : buffs[0]->effectThing();
  }
};

TEST_F(PooledEffectTest, ABuffsEndLeavesAnEffectThePoolHandedToAnotherMonstersBuff) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return field() && field()->wallCharacter; }, 300));
  MonsterCharacter* first = MakeMonster({{CharacterPropsId::Hp, 1e6}, {CharacterPropsId::MoveSpeed, 0}}, {-100, 400, 0});
  MonsterCharacter* second = MakeMonster({{CharacterPropsId::Hp, 1e6}, {CharacterPropsId::MoveSpeed, 0}}, {100, 400, 0});
  const float t0 = field()->GetCurFightTime();
  first->buffController()->AddBuff(50, first->info->id);
  engine::Ref<EffectThing> effect(EffectOf(first));
  ASSERT_TRUE(effect);

  // Its own 0.4 s end: back in the pool, and the first buff's hold is void.
  ASSERT_TRUE(RunUntil([&] { return effect && effect->isParked; }, 100));
  EXPECT_EQ(EffectOf(first), nullptr);
  ASSERT_EQ(first->buffController()->buffs().size(), 1u) << "the buff itself lives on";

  second->buffController()->AddBuff(51, second->info->id);
  ASSERT_EQ(EffectOf(second), effect.get()) << "the pool hands the same object on";
  EXPECT_FALSE(effect->isParked);

  // The first buff ends at 1 s, 0.6 s into the second's 1 s effect.
  ASSERT_TRUE(RunUntil([&] { return first->buffController()->buffs().empty(); }, 100));
  EXPECT_LT(field()->GetCurFightTime() - t0, 1.2f);
  ASSERT_TRUE(effect);
  EXPECT_FALSE(effect->isParked) << "parked from under the second buff";
  EXPECT_EQ(effect->transform()->parent(), second->GetEffectContainer()->transform());
  EXPECT_EQ(EffectOf(second), effect.get());

  // Then its own end takes it back, once; the second buff's end later returns nothing.
  ASSERT_TRUE(RunUntil([&] { return effect->isParked; }, 100));
  ASSERT_TRUE(RunUntil([&] { return second->buffController()->buffs().empty(); }, 100));
  EXPECT_TRUE(effect->isParked);
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
