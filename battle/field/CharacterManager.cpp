/*
 * Keeps the live actors of a battle under their ids and drives their life. A create call takes an
 * object from the pool manager, initialises it and registers it; lookups go through the map, and
 * removal runs the actor's OnRemove, hands it back to the pool and drops the entry. The wall is
 * the exception, as it is made here and never enters the pool.
 */
#include "battle/field/CharacterManager.h"

#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"

// Defined here because the header only declares the actor types, which are complete in this file.
CharacterManager::CharacterManager() = default;
CharacterManager::~CharacterManager() = default;

void CharacterManager::Init(const std::array<Root, 6>& heroRootArray, Root heroBulletRoot, Root monsterRoot,
                            Root monsterBulletRoot, Root cacheRoot) {
  characterPoolManager()->Init(heroRootArray, std::move(heroBulletRoot), std::move(monsterRoot),
                               std::move(monsterBulletRoot), std::move(cacheRoot));
}

CharacterPoolManager* CharacterManager::characterPoolManager() {
  // Made on first use, so calls may come in any order. Before Init the roots are empty, though,
  // and new actors then get no parent.
  if (!_characterPoolManager) _characterPoolManager = std::make_unique<CharacterPoolManager>();
  return _characterPoolManager.get();
}

void CharacterManager::Register(int32_t id, BaseCharacter* character) { _characters[id] = engine::Ref<BaseCharacter>(character); }

HeroCharacter* CharacterManager::CreateHeroCharacter(std::shared_ptr<HeroCharacterInfo> cInfo) {
  HeroCharacter* hero = characterPoolManager()->GetHeroCharacter(*cInfo);
  // The id is read before cInfo is moved away. Registering first also lets code that runs inside
  // Init find the hero by its id.
  Register(cInfo->id, hero);
  hero->Init(std::move(cInfo));
  return hero;
}

HeroBulletCharacter* CharacterManager::CreateHeroBulletCharacter(std::shared_ptr<BaseCharacterInfo> cInfo) {
  HeroBulletCharacter* bullet = characterPoolManager()->GetHeroBulletCharacter(*cInfo);
  bullet->Init(std::move(cInfo));
  // cInfo is empty after the move, so the id comes from the info the bullet holds after Init.
  Register(bullet->info->GetValueInt(CharacterPropsId::Id), bullet);
  return bullet;
}

MonsterCharacter* CharacterManager::CreateMonsterCharacter(std::shared_ptr<BaseCharacterInfo> cInfo) {
  MonsterCharacter* monster = characterPoolManager()->GetMonsterCharacter(*cInfo);
  Register(cInfo->id, monster);
  monster->Init(std::move(cInfo));
  return monster;
}

MonsterBulletCharacter* CharacterManager::CreateMonsterBulletCharacter(std::shared_ptr<BaseCharacterInfo> cInfo) {
  MonsterBulletCharacter* bullet = characterPoolManager()->GetMonsterBulletCharacter(*cInfo);
  bullet->Init(std::move(cInfo));
  Register(bullet->info->GetValueInt(CharacterPropsId::Id), bullet);
  return bullet;
}

WallCharacter* CharacterManager::CreateWallCharacter(std::shared_ptr<BaseCharacterInfo> cInfo) {
  auto* wall = engine::GameObject::Create("Wall")->AddComponent<WallCharacter>();
  wall->Init(std::move(cInfo));
  Register(wall->info->GetValueInt(CharacterPropsId::Id), wall);
  return wall;
}

BaseCharacter* CharacterManager::GetCharacter(int32_t characterId) const {
  auto it = _characters.find(characterId);
  // An entry can outlive its object; its Ref then gives null, the same answer as for an unknown
  // id.
  return it == _characters.end() ? nullptr : it->second.get();
}

HeroCharacter* CharacterManager::GetHeroCharacter(int32_t characterId) const {
  return dynamic_cast<HeroCharacter*>(GetCharacter(characterId));
}

MonsterCharacter* CharacterManager::GetMonsterCharacter(int32_t characterId) const {
  return dynamic_cast<MonsterCharacter*>(GetCharacter(characterId));
}

HeroBulletCharacter* CharacterManager::GetHeroBulletCharacter(int32_t characterId) const {
  return dynamic_cast<HeroBulletCharacter*>(GetCharacter(characterId));
}

void CharacterManager::RemoveCharacter(int32_t characterId) {
  BaseCharacter* character = GetCharacter(characterId);
  if (!character || !character->gameObject()) return;
  // OnRemove runs while the actor is still registered and not yet parked, so lookups by its id
  // work inside it.
  character->OnRemove();
  CharacterPoolManager* pool = characterPoolManager();
  // RecycleCharacter is overloaded by type, so the kind has to be found by casts. A wall matches
  // none of them.
  if (auto* hero = dynamic_cast<HeroCharacter*>(character))
    pool->RecycleCharacter(hero);
  else if (auto* heroBullet = dynamic_cast<HeroBulletCharacter*>(character))
    pool->RecycleCharacter(heroBullet);
  else if (auto* monster = dynamic_cast<MonsterCharacter*>(character))
    pool->RecycleCharacter(monster);
  else if (auto* monsterBullet = dynamic_cast<MonsterBulletCharacter*>(character))
    pool->RecycleCharacter(monsterBullet);
  // With the entry gone, a second removal of this id returns early and does not reach the pool.
  _characters.erase(characterId);
}
