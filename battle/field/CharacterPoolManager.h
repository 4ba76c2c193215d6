#pragma once
// Makes actor objects and parks bullets and monsters for reuse under the battle's inactive cache
// root: hero bullets and monster bullets per bullet type (20 and 10 at most), monsters in one list
// of every type (the 20 most recently recycled). Heroes are never parked. An actor is parked once:
// a second return is ignored with a warning (the registry's instance ids are the hand-out tokens).
// Every actor object the pool made goes with it, also one placed at the scene's top because its
// root was gone.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "battle/BaseCharacterInfo.h"
#include "engine/scene/GameObject.h"

class BaseCharacter;
class HeroCharacter;
class HeroBulletCharacter;
class MonsterCharacter;
class MonsterBulletCharacter;

class CharacterPoolManager {
 public:
  static constexpr int32_t HeroBulletMaxCount = 20;
  static constexpr int32_t MonsterMaxCount = 20;
  static constexpr int32_t MonsterBulletMaxCount = 10;
  static constexpr int32_t HeroListMaxCount = 10;

  using Root = engine::Ref<engine::GameObject>;

  CharacterPoolManager() = default;
  CharacterPoolManager(const CharacterPoolManager&) = delete;
  CharacterPoolManager& operator=(const CharacterPoolManager&) = delete;
  ~CharacterPoolManager();

  void Init(const std::array<Root, 6>& heroRootArray, Root heroBulletRoot, Root monsterRoot, Root monsterBulletRoot,
            Root cacheRoot);

  // A new hero object on the slot root of the info's posIndex (not initialised).
  HeroCharacter* GetHeroCharacter(const HeroCharacterInfo& cInfo);
  // The oldest parked bullet of the info's type, or a new one, under the bullet root (not initialised).
  HeroBulletCharacter* GetHeroBulletCharacter(const BaseCharacterInfo& cInfo);
  // The first parked monster whose last typeId matches, or a new one, under the monster root.
  MonsterCharacter* GetMonsterCharacter(const BaseCharacterInfo& cInfo);
  MonsterBulletCharacter* GetMonsterBulletCharacter(const BaseCharacterInfo& cInfo);

  void RecycleCharacter(HeroCharacter* character);
  void RecycleCharacter(HeroBulletCharacter* character);
  void RecycleCharacter(MonsterCharacter* character);
  void RecycleCharacter(MonsterBulletCharacter* character);

  // A new object named after the kind (1 hero, 2 hero bullet, 3 monster, 4 monster bullet) with
  // that component; null for any other kind.
  BaseCharacter* CreateCharacter(int32_t kind);

  int parkedHeroBulletCount(int32_t typeId) const { return Count(_heroBulletCharacters, typeId); }
  int parkedMonsterBulletCount(int32_t typeId) const { return Count(_monsterBulletCharacters, typeId); }
  int parkedMonsterCount() const { return static_cast<int>(_monsterCharacters.size()); }

 private:
  template <class T>
  using ParkedList = std::deque<engine::Ref<T>>;
  template <class T>
  static int Count(const std::map<int32_t, ParkedList<T>>& lists, int32_t typeId) {
    auto it = lists.find(typeId);
    return it == lists.end() ? 0 : static_cast<int>(it->second.size());
  }
  template <class T>
  T* TakeParked(std::map<int32_t, ParkedList<T>>& lists, int32_t typeId);
  // Whether the actor is parked already (a second return, ignored with a warning).
  template <class T>
  static bool IsParked(const ParkedList<T>& list, const T* character);
  void Park(BaseCharacter* character);
  static void PlaceUnder(BaseCharacter* character, const Root& root);

  std::array<Root, 6> _heroRootArray;
  Root _heroBulletRoot;
  Root _monsterRoot;
  Root _monsterBulletRoot;
  Root _cacheRoot;
  std::map<int32_t, ParkedList<HeroBulletCharacter>> _heroBulletCharacters;
  std::map<int32_t, ParkedList<MonsterBulletCharacter>> _monsterBulletCharacters;
  ParkedList<MonsterCharacter> _monsterCharacters;
  // The objects made, for the end (the gone ones dropped as the list doubles).
  std::vector<Root> _made;
  size_t _madePruneAt = 64;

  friend class CharacterManager;
};
