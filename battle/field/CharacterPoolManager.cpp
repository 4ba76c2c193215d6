/*
 * Supplies actor objects and takes them back. A Get call looks for a parked actor of the wanted
 * type, makes a new one when there is none, and sets its parent and scale; the caller initialises
 * it. A Recycle call parks the actor under the cache root, or drops one when the list is full.
 * Heroes are made anew each time. The objects made here are also tracked in one list, from which
 * the destructor destroys those still alive.
 */
#include "battle/field/CharacterPoolManager.h"

#include <algorithm>

#include "battle/actors/HeroBulletCharacter.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterBulletCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/LayerMask.h"

void CharacterPoolManager::Init(const std::array<Root, 6>& heroRootArray, Root heroBulletRoot, Root monsterRoot,
                                Root monsterBulletRoot, Root cacheRoot) {
  _heroRootArray = heroRootArray;
  _heroBulletRoot = std::move(heroBulletRoot);
  _monsterRoot = std::move(monsterRoot);
  _monsterBulletRoot = std::move(monsterBulletRoot);
  _cacheRoot = std::move(cacheRoot);
}

CharacterPoolManager::~CharacterPoolManager() {
  // The list covers parked actors and those in use alike, so actor pointers must not be used after
  // the pool's end. Objects already gone read as null and are skipped.
  for (const Root& ref : _made)
    if (engine::GameObject* go = ref.get()) engine::Destroy(go);
}

BaseCharacter* CharacterPoolManager::CreateCharacter(int32_t kind) {
  // The tag is a null pointer that only carries the component type into the lambda.
  auto make = [this](const char* name, auto* tag) -> BaseCharacter* {
    using T = std::remove_pointer_t<decltype(tag)>;
    engine::GameObject* go = engine::GameObject::Create(name);
    // Dead references are swept out only at a threshold, which then moves to twice the survivors
    // but at least 64. With 50 alive at the first sweep, the next one comes at 100; with 10 alive,
    // at 64 again. This keeps the cost per new object low.
    if (_made.size() >= _madePruneAt) {
      _made.erase(std::remove_if(_made.begin(), _made.end(), [](const Root& r) { return !r; }), _made.end());
      _madePruneAt = std::max<size_t>(64, _made.size() * 2);
    }
    _made.emplace_back(go);
    return go->AddComponent<T>();
  };
  switch (kind) {
    case 1: return make("HeroCharacter", static_cast<HeroCharacter*>(nullptr));
    case 2: return make("HeroBulletCharacter", static_cast<HeroBulletCharacter*>(nullptr));
    case 3: return make("MonsterCharacter", static_cast<MonsterCharacter*>(nullptr));
    case 4: return make("MonsterBulletCharacter", static_cast<MonsterBulletCharacter*>(nullptr));
    default: return nullptr;
  }
}

void CharacterPoolManager::PlaceUnder(BaseCharacter* character, const Root& root) {
  engine::Transform* t = character->transform();
  t->SetParent(root ? root->transform() : nullptr, false);
  // A parked actor may come back with a changed scale, so it is reset on each hand-out.
  t->localScale = engine::Vector3::one();
}

template <class T>
T* CharacterPoolManager::TakeParked(std::map<int32_t, ParkedList<T>>& lists, int32_t typeId) {
  auto it = lists.find(typeId);
  if (it == lists.end() || it->second.empty()) return nullptr;
  // The entry leaves the list even when its object is gone. The caller then gets null and makes a
  // new bullet, without trying the next entry.
  engine::Ref<T> first = it->second.front();
  it->second.pop_front();
  return first.get();  // none when its object is gone
}

HeroCharacter* CharacterPoolManager::GetHeroCharacter(const HeroCharacterInfo& cInfo) {
  auto* hero = static_cast<HeroCharacter*>(CreateCharacter(1));
  // A posIndex outside 0 to 5 gives an empty root, so the hero is placed without a parent.
  Root slot = cInfo.posIndex >= 0 && cInfo.posIndex < 6 ? _heroRootArray[cInfo.posIndex] : Root();
  engine::Transform* t = hero->transform();
  t->SetParent(slot ? slot->transform() : nullptr, false);
  t->localScale = engine::Vector3::one();
  t->localPosition = engine::Vector3();
  t->localRotation = engine::Quaternion();
  return hero;
}

HeroBulletCharacter* CharacterPoolManager::GetHeroBulletCharacter(const BaseCharacterInfo& cInfo) {
  HeroBulletCharacter* bullet = TakeParked(_heroBulletCharacters, cInfo.typeId);
  if (!bullet) bullet = static_cast<HeroBulletCharacter*>(CreateCharacter(2));
  PlaceUnder(bullet, _heroBulletRoot);
  bullet->transform()->localRotation = engine::Quaternion();
  return bullet;
}

MonsterCharacter* CharacterPoolManager::GetMonsterCharacter(const BaseCharacterInfo& cInfo) {
  MonsterCharacter* monster = nullptr;
  // The search runs from the oldest entry. The type is read from the info of the monster's last
  // use, so that info must stay attached while it is parked. Entries whose object is gone are
  // passed over and remain in the list.
  for (auto it = _monsterCharacters.begin(); it != _monsterCharacters.end(); ++it) {
    MonsterCharacter* parked = it->get();
    if (parked && parked->info && parked->info->typeId == cInfo.typeId) {
      monster = parked;
      // Erasing invalidates the iterator, so the loop has to end here.
      _monsterCharacters.erase(it);
      break;
    }
  }
  if (!monster) monster = static_cast<MonsterCharacter*>(CreateCharacter(3));
  PlaceUnder(monster, _monsterRoot);
  return monster;
}

MonsterBulletCharacter* CharacterPoolManager::GetMonsterBulletCharacter(const BaseCharacterInfo& cInfo) {
  MonsterBulletCharacter* bullet = TakeParked(_monsterBulletCharacters, cInfo.typeId);
  if (!bullet) bullet = static_cast<MonsterBulletCharacter*>(CreateCharacter(4));
  PlaceUnder(bullet, _monsterBulletRoot);
  bullet->transform()->localRotation = engine::Quaternion();
  return bullet;
}

template <class T>
bool CharacterPoolManager::IsParked(const ParkedList<T>& list, const T* character) {
  // A linear search is enough, as the lists are capped at 20 or 10 entries. Callers run it before
  // their limit check; otherwise a second return to a full list would destroy an actor that is
  // still parked.
  for (const auto& ref : list)
    if (ref.get() == character) {
      engine::Debug::LogWarning("CharacterPoolManager: an actor returned while parked is ignored");
      return true;
    }
  return false;
}

void CharacterPoolManager::Park(BaseCharacter* character) {
  engine::GameObject* go = character->gameObject();
  go->transform()->SetParent(_cacheRoot ? _cacheRoot->transform() : nullptr, false);
  int hide = engine::LayerMask::NameToLayer("Hide");
  // A negative index means there is no such layer, and the object then keeps its own.
  if (hide >= 0) go->layer = hide;
}

void CharacterPoolManager::RecycleCharacter(HeroCharacter* character) {
  if (!character) return;
  character->gameObject()->SetActive(false);
  // Destroy is given the component, not the game object. The inactive object stays in the list of
  // made objects until the pool ends.
  engine::Destroy(character);
}

void CharacterPoolManager::RecycleCharacter(HeroBulletCharacter* character) {
  if (!character) return;
  // Bullets without an info share the list of type 0.
  auto& list = _heroBulletCharacters[character->info ? character->info->typeId : 0];
  if (IsParked(list, character)) return;
  // At 20 parked bullets of this type the arriving one is dropped and the list stays as it is.
  if (static_cast<int32_t>(list.size()) >= HeroBulletMaxCount) {
    character->gameObject()->SetActive(false);
    engine::Destroy(character);
    return;
  }
  Park(character);
  list.emplace_back(character);
}

void CharacterPoolManager::RecycleCharacter(MonsterCharacter* character) {
  if (!character || IsParked(_monsterCharacters, character)) return;
  // Here the oldest makes room instead: with 20 parked, the next return destroys the first and
  // joins at the end. If the oldest is already gone, only its entry is removed.
  if (static_cast<int32_t>(_monsterCharacters.size()) >= MonsterMaxCount) {
    if (MonsterCharacter* oldest = _monsterCharacters.front().get()) {
      oldest->gameObject()->SetActive(false);
      engine::Destroy(oldest->gameObject());
    }
    _monsterCharacters.pop_front();
  }
  _monsterCharacters.emplace_back(character);
  Park(character);
}

void CharacterPoolManager::RecycleCharacter(MonsterBulletCharacter* character) {
  if (!character) return;
  auto& list = _monsterBulletCharacters[character->info ? character->info->typeId : 0];
  if (IsParked(list, character)) return;
  // The same rule as for hero bullets, with a limit of 10 per type.
  if (static_cast<int32_t>(list.size()) >= MonsterBulletMaxCount) {
    character->gameObject()->SetActive(false);
    engine::Destroy(character);
    return;
  }
  Park(character);
  list.emplace_back(character);
}
