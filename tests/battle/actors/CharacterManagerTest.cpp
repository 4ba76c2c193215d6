#include <gtest/gtest.h>

#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/field/CharacterManager.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

class CharacterManagerTest : public ActorTest {
 protected:
  CharacterManager& registry() { return *field->characterManager; }
  CharacterPoolManager& pool() { return *registry().characterPoolManager(); }

  std::shared_ptr<BaseCharacterInfo> BulletInfo(int32_t typeId, int32_t id) {
    auto info = std::make_shared<HeroBulletCharacterInfo>();
    info->typeId = typeId;
    info->id = id;
    info->modelId = 3;  // a bullet reads its model record when it starts
    info->SetValue(CharacterPropsId::Id, id);
    return info;
  }
};

TEST_F(CharacterManagerTest, TheTwentyFirstHeroBulletOfATypeIsDestroyedAndTheOldestParkedIsReused) {
  std::vector<HeroBulletCharacter*> bullets;
  for (int i = 0; i < 21; ++i) bullets.push_back(registry().CreateHeroBulletCharacter(BulletInfo(7, 101 + i)));
  for (int i = 0; i < 20; ++i) registry().RemoveCharacter(101 + i);
  EXPECT_EQ(pool().parkedHeroBulletCount(7), 20);
  EXPECT_EQ(bullets[0]->transform()->parent(), cacheRoot->transform());
  EXPECT_EQ(bullets[0]->gameObject()->layer, engine::LayerMask::NameToLayer("Hide"));
  EXPECT_TRUE(bullets[0]->gameObject()->activeSelf());

  engine::Ref<HeroBulletCharacter> last(bullets[20]);
  engine::GameObject* lastObject = bullets[20]->gameObject();
  registry().RemoveCharacter(121);
  EXPECT_EQ(pool().parkedHeroBulletCount(7), 20);
  EXPECT_FALSE(lastObject->activeSelf());
  engine::Application::RunFrame();
  EXPECT_FALSE(last);
  EXPECT_EQ(lastObject->transform()->parent(), heroBulletRoot->transform());

  HeroBulletCharacter* reused = registry().CreateHeroBulletCharacter(BulletInfo(7, 200));
  EXPECT_EQ(reused, bullets[0]);
  EXPECT_EQ(reused->transform()->parent(), heroBulletRoot->transform());
  EXPECT_EQ(registry().GetHeroBulletCharacter(200), reused);
  EXPECT_EQ(pool().parkedHeroBulletCount(7), 19);
  // Another type takes nothing of type 7.
  HeroBulletCharacter* other = registry().CreateHeroBulletCharacter(BulletInfo(8, 201));
  EXPECT_NE(other, bullets[1]);
}

// An actor is parked once: a second return (of a bullet or a monster already parked) is ignored
// with a warning, so the pool never hands one object out twice.
TEST_F(CharacterManagerTest, ASecondReturnOfAParkedActorIsIgnored) {
  HeroBulletCharacter* bullet = registry().CreateHeroBulletCharacter(BulletInfo(7, 301));
  MonsterCharacter* monster = SpawnMonster(501);
  registry().RemoveCharacter(301);
  registry().RemoveCharacter(monster->info->id);
  pool().RecycleCharacter(bullet);
  pool().RecycleCharacter(monster);
  EXPECT_EQ(pool().parkedHeroBulletCount(7), 1);
  EXPECT_EQ(pool().parkedMonsterCount(), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "returned while parked"), 2);
  HeroBulletCharacter* first = registry().CreateHeroBulletCharacter(BulletInfo(7, 302));
  HeroBulletCharacter* second = registry().CreateHeroBulletCharacter(BulletInfo(7, 303));
  EXPECT_EQ(first, bullet);
  EXPECT_NE(second, bullet) << "one object, one holder";
}

// An actor made while its root is gone lands at the scene's top; it still goes with the registry
// (the battle's end) instead of outliving the battle there.
TEST_F(CharacterManagerTest, ActorsMadeWhileTheirRootIsGoneGoWithTheRegistry) {
  engine::Destroy(monsterRoot);
  engine::Destroy(heroBulletRoot);
  engine::Destroy(cacheRoot);
  engine::Application::RunFrame();
  monsterRoot = heroBulletRoot = cacheRoot = nullptr;
  engine::Ref<MonsterCharacter> monster(SpawnMonster(501));
  engine::Ref<HeroBulletCharacter> bullet(registry().CreateHeroBulletCharacter(BulletInfo(7, 301)));
  engine::Ref<HeroBulletCharacter> parked(registry().CreateHeroBulletCharacter(BulletInfo(7, 302)));
  registry().RemoveCharacter(302);  // parked at the top too: no cache root
  ASSERT_TRUE(monster && bullet && parked);
  EXPECT_EQ(monster->transform()->parent(), nullptr);
  EXPECT_EQ(parked->transform()->parent(), nullptr);
  field->characterManager.reset();
  engine::Application::RunFrame();
  EXPECT_FALSE(monster);
  EXPECT_FALSE(bullet);
  EXPECT_FALSE(parked);
}

TEST_F(CharacterManagerTest, MonsterBulletsParkTenPerType) {
  for (int i = 0; i < 11; ++i) {
    auto info = std::make_shared<MonsterBulletCharacterInfo>();
    info->typeId = 3;
    info->modelId = 3;
    info->SetValue(CharacterPropsId::Id, 2000001 + i);
    registry().CreateMonsterBulletCharacter(info);
  }
  EXPECT_EQ(registry().characterCount(), 11);
  for (int i = 0; i < 11; ++i) registry().RemoveCharacter(2000001 + i);
  EXPECT_EQ(pool().parkedMonsterBulletCount(3), 10);
  EXPECT_EQ(registry().characterCount(), 0);
}

TEST_F(CharacterManagerTest, MonstersParkTheTwentyMostRecentOfAllTypes) {
  std::vector<MonsterCharacter*> monsters;
  for (int i = 0; i < 21; ++i) monsters.push_back(SpawnMonster(i < 20 ? 501 : 503));
  engine::GameObject* oldest = monsters[0]->gameObject();
  engine::Ref<engine::GameObject> oldestRef(oldest);
  for (auto* m : monsters) registry().RemoveCharacter(m->info->id);
  EXPECT_EQ(pool().parkedMonsterCount(), 20);
  EXPECT_FALSE(oldest->activeSelf());
  engine::Application::RunFrame();
  EXPECT_FALSE(oldestRef);

  // A type with no parked monster of its own is made new though other types are parked.
  MonsterCharacter* boss = SpawnMonster(502);
  for (size_t i = 1; i < monsters.size(); ++i) EXPECT_NE(boss, monsters[i]);  // [0] was destroyed
  // A parked monster of the same type is taken, the first match first.
  MonsterCharacter* again = SpawnMonster(501);
  EXPECT_EQ(again, monsters[1]);
  EXPECT_EQ(again->transform()->parent(), monsterRoot->transform());
  MonsterCharacter* guard = SpawnMonster(503);
  EXPECT_EQ(guard, monsters[20]);
}

TEST_F(CharacterManagerTest, LookupsByKindAndRemovals) {
  MonsterCharacter* m = SpawnMonster(501);
  int32_t id = m->info->id;
  EXPECT_EQ(registry().GetCharacter(id), m);
  EXPECT_EQ(registry().GetMonsterCharacter(id), m);
  EXPECT_EQ(registry().GetHeroCharacter(id), nullptr);
  EXPECT_EQ(registry().GetHeroBulletCharacter(id), nullptr);
  EXPECT_EQ(registry().GetCharacter(424242), nullptr);
  registry().RemoveCharacter(424242);  // nothing

  WallCharacter* wall = MakeWall(100, 100);
  EXPECT_EQ(wall->gameObject()->name, "Wall");
  EXPECT_EQ(registry().GetCharacter(CharacterInfoLogic::WallId), wall);
  registry().RemoveCharacter(CharacterInfoLogic::WallId);
  EXPECT_EQ(registry().GetCharacter(CharacterInfoLogic::WallId), nullptr);
  EXPECT_EQ(wall->transform()->parent(), wallRoot->transform());
  EXPECT_TRUE(wall->gameObject()->activeSelf());

  EXPECT_EQ(pool().CreateCharacter(5), nullptr);
  EXPECT_EQ(pool().CreateCharacter(0), nullptr);
}

TEST_F(CharacterManagerTest, BulletsRegisterUnderTheirPropId) {
  // A bullet is registered under its prop Id; a monster under its info id.
  auto info = BulletInfo(4, 150);
  info->id = 999;  // the registry reads the prop Id for bullets
  registry().CreateHeroBulletCharacter(info);
  EXPECT_NE(registry().GetHeroBulletCharacter(150), nullptr);
  EXPECT_EQ(registry().GetCharacter(999), nullptr);
}

}  // namespace
