#pragma once
// The battle's registry of live actors by instance id. Every actor is created, found and removed
// through it; making and parking actor objects is the pool manager's work.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "battle/BaseCharacterInfo.h"
#include "battle/field/CharacterPoolManager.h"
#include "engine/scene/GameObject.h"
#include "engine/lua/Lifetime.h"

class BaseCharacter;
class HeroCharacter;
class HeroBulletCharacter;
class MonsterCharacter;
class MonsterBulletCharacter;
class WallCharacter;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class CharacterManager : public engine::lua::Lifetime {
 public:
  using Root = CharacterPoolManager::Root;

  CharacterManager();
  ~CharacterManager();

  // Hands the roots to the pool manager.
  void Init(const std::array<Root, 6>& heroRootArray, Root heroBulletRoot, Root monsterRoot, Root monsterBulletRoot,
            Root cacheRoot);
  CharacterPoolManager* characterPoolManager();

  // Heroes and monsters are registered under the info's id before their Init; bullets and the
  // wall after it, under their prop Id. A registration replaces an entry of the same id.
  HeroCharacter* CreateHeroCharacter(std::shared_ptr<HeroCharacterInfo> cInfo);
  HeroBulletCharacter* CreateHeroBulletCharacter(std::shared_ptr<BaseCharacterInfo> cInfo);
  MonsterCharacter* CreateMonsterCharacter(std::shared_ptr<BaseCharacterInfo> cInfo);
  MonsterBulletCharacter* CreateMonsterBulletCharacter(std::shared_ptr<BaseCharacterInfo> cInfo);
  // A new object "Wall" (never pooled); the caller places it.
  WallCharacter* CreateWallCharacter(std::shared_ptr<BaseCharacterInfo> cInfo);

  // The registered actor, null when none (or its object is gone).
  BaseCharacter* GetCharacter(int32_t characterId) const;
  // As GetCharacter, null for an actor of another kind.
  HeroCharacter* GetHeroCharacter(int32_t characterId) const;
  MonsterCharacter* GetMonsterCharacter(int32_t characterId) const;
  HeroBulletCharacter* GetHeroBulletCharacter(int32_t characterId) const;

  // The actor's OnRemove, its recycling by kind (the wall is only unregistered), then the entry
  // goes. Nothing for an unknown id or an actor whose object is gone (that entry stays).
  void RemoveCharacter(int32_t characterId);

  int characterCount() const { return static_cast<int>(_characters.size()); }

 private:
  void Register(int32_t id, BaseCharacter* character);

  std::map<int32_t, engine::Ref<BaseCharacter>> _characters;
  std::unique_ptr<CharacterPoolManager> _characterPoolManager;
};
