// The destroyer: whole battles of the scripts' game (heroes placed, sold and placed again, areas,
// bullets, buffs, banners) while a seeded driver destroys random objects (heroes, monsters,
// bullets, areas, effects, banner windows, any object of the battle's tree) and hands random pooled objects back to their pools at
// random frames. Every seed must end without a native exception (and, in the asan stage, without a
// sanitizer report). DESTROYER_SEED=n plays seed n alone; DESTROYER_SEEDS=k plays seeds 1..k.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/field/AoeCharacter.h"
#include "battle/field/AoeManager.h"
#include "battle/field/CharacterManager.h"
#include "core/module/ModuleManager.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

class DestroyerTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackWholeBattle();
  }

  template <class T>
  static std::vector<T*> Everywhere(bool includeInactive) {
    std::vector<T*> out;
    for (engine::GameObject* root : engine::GameObject::RootObjects())
      for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }
  template <class T>
  static T* Pick(std::mt19937& rng, const std::vector<T*>& from) {
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
  }

  // One random act on the running battle; its name, for the replay trace. The battle's own object
  // stays (its end is the window's business), everything below it may go.
  std::string Act(std::mt19937& rng) {
    BattleFieldManager* f = field();
    if (!f) return "no battle";
    switch (std::uniform_int_distribution<int>(0, 13)(rng)) {
      case 0: {  // sell a hero
        const int32_t type = std::uniform_int_distribution<int>(0, 1)(rng) ? 11 : 12;
        Run("if BattleFieldManager.ins then BattleFieldManager.ins:OnRemoveHero(" + std::to_string(type) + ") end");
        return "sell " + std::to_string(type);
      }
      case 1: {  // place it again
        const int32_t type = std::uniform_int_distribution<int>(0, 1)(rng) ? 11 : 12;
        Run("if BattleFieldManager.ins and not BattleFieldManager.ins:GetHeroCharacter(" + std::to_string(type) +
            ") then BattleFieldManager.ins:OnSelectHero(" + std::to_string(type) + ") end");
        return "place " + std::to_string(type);
      }
      case 2: {
        std::vector<HeroCharacter*> heroes;
        for (const auto& h : f->heroCharacters)
          if (h) heroes.push_back(h.get());
        if (HeroCharacter* h = Pick(rng, heroes)) engine::Destroy(h->gameObject());
        return "destroy hero";
      }
      case 3:
        if (MonsterCharacter* m = Pick(rng, Monsters())) engine::Destroy(m->gameObject());
        return "destroy monster";
      case 4:
        if (auto* b = Pick(rng, Everywhere<HeroBulletCharacter>(true))) engine::Destroy(b->gameObject());
        return "destroy hero bullet";
      case 5:
        if (auto* b = Pick(rng, Everywhere<MonsterBulletCharacter>(true))) engine::Destroy(b->gameObject());
        return "destroy monster bullet";
      case 6:
        if (auto* a = Pick(rng, Everywhere<AoeCharacter>(true))) engine::Destroy(a->gameObject());
        return "destroy area";
      case 7:
        if (auto* e = Pick(rng, Everywhere<EffectThing>(true))) engine::Destroy(e->gameObject());
        return "destroy effect";
      case 8: {  // a banner or the boss card
        std::vector<engine::GameObject*> windows;
        for (const auto& [name, module] : ModuleManager::instance()->dicModules)
          if (module && name != "BattleFieldUI") windows.push_back(module->gameObject());
        if (engine::GameObject* w = Pick(rng, windows)) engine::Destroy(w);
        return "destroy window";
      }
      case 9:  // an effect handed back by someone who does not hold it
        if (auto* e = Pick(rng, Everywhere<EffectThing>(true))) EffectManager::ins()->RecoverEffect(e);
        return "return effect";
      case 10: {  // an actor handed back to its pool by id, live or long gone
        std::vector<int32_t> ids;
        for (MonsterCharacter* m : Monsters())
          if (m->info) ids.push_back(m->info->id);
        for (auto* b : Everywhere<HeroBulletCharacter>(true))
          if (b->info) ids.push_back(b->info->id);
        ids.push_back(std::uniform_int_distribution<int32_t>(0, 3000)(rng));
        const int32_t id = ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)];
        if (f->characterManager) f->characterManager->RemoveCharacter(id);
        return "return actor " + std::to_string(id);
      }
      case 12:
      case 13: {  // any object of the battle's tree below its root: avatars, containers, visuals, roots
        std::vector<engine::Transform*> all;
        std::vector<engine::Transform*> open{f->transform()};
        while (!open.empty()) {
          engine::Transform* t = open.back();
          open.pop_back();
          for (int i = 0; i < t->childCount(); ++i) {
            all.push_back(t->GetChild(i));
            open.push_back(t->GetChild(i));
          }
        }
        if (engine::Transform* t = Pick(rng, all)) {
          const std::string name = t->gameObject()->name;
          engine::Destroy(t->gameObject());
          return "destroy object " + name;
        }
        return "destroy object";
      }
      default: {  // an area handed back by instance id
        const int32_t id = std::uniform_int_distribution<int32_t>(1, 40)(rng);
        if (f->aoeManager) f->aoeManager->RemoveAoe(id);
        return "return area " + std::to_string(id);
      }
    }
  }

  int Exceptions() const {
    int n = 0;
    for (const auto& l : logs)
      if (l.type == engine::LogType::Exception) {
        ++n;
        std::cerr << "exception: " << l.text << "\n";
      }
    return n;
  }
};

std::vector<uint32_t> Seeds() {
  if (const char* one = std::getenv("DESTROYER_SEED")) return {static_cast<uint32_t>(std::strtoul(one, nullptr, 10))};
  uint32_t count = 20;
  if (const char* k = std::getenv("DESTROYER_SEEDS")) count = static_cast<uint32_t>(std::strtoul(k, nullptr, 10));
  std::vector<uint32_t> seeds;
  for (uint32_t s = 1; s <= count; ++s) seeds.push_back(s);
  return seeds;
}

TEST_F(DestroyerTest, RandomDestructionAndReturnsNeverBreakTheBattle) {
  for (uint32_t seed : Seeds()) {
    SCOPED_TRACE("replay with DESTROYER_SEED=" + std::to_string(seed));
    logs.clear();
    std::mt19937 rng(seed);
    std::vector<std::string> acts;
    int frame = 0;
    const BattleRun run = PlayBattle("{ heroes = { 11, 12 } }", seed, seed, 600, [&] {
      ++frame;
      // About one act every six frames once the heroes are placed.
      if (frame < 40 || std::uniform_int_distribution<int>(0, 5)(rng) != 0) return;
      acts.push_back(std::to_string(frame) + " " + Act(rng));
    });
    if (std::getenv("DESTROYER_VERBOSE"))
      std::cerr << "seed " << seed << ": " << run.frames << " frames, " << acts.size() << " acts, " << run.ends.size()
                << " ends, " << run.result << "\n";
    EndBattle();
    // No actor outlives the battle, wherever it was left.
    int leftover = 0;
    for (engine::GameObject* root : engine::GameObject::RootObjects())
      for (const char* actor : {"HeroCharacter", "HeroBulletCharacter", "MonsterCharacter", "MonsterBulletCharacter"})
        if (root->name == actor) ++leftover;
    EXPECT_EQ(leftover, 0) << "seed " << seed << ": actors left at the scene's top after the battle";
    const int exceptions = Exceptions();
    EXPECT_EQ(exceptions, 0) << "seed " << seed << " failed";
    if (exceptions != 0 || leftover != 0) {
      std::cerr << "destroyer seed " << seed << " acts:\n";
      for (const std::string& a : acts) std::cerr << "  " << a << "\n";
    }
  }
}

}  // namespace
