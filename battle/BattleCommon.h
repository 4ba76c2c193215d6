#pragma once
// Small reads of the running battle that many of its files make: the battle clock and speed, the
// interface layer its objects take, and its live monsters.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "battle/FightTickUtils.h"
#include "battle/actors/BaseCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/GameVars.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRoot.h"

namespace battlecommon {

// The battle clock's time.
inline float Now() { return FightTickUtils::CurBattleTime(); }

// The battle clock's speed, 1 without a battle.
inline float FightSpeed() {
  BattleFieldManager* bf = BattleFieldManager::ins;
  return bf && bf->fightTickUtils ? bf->fightTickUtils->timeScale : 1.0f;
}

// The layer of the interface root's object, 0 without one.
inline int UiLayer() {
  engine::UIRoot* root = GameVars::uiRoot.get();
  return root && root->gameObject() ? root->gameObject()->layer : 0;
}

// A new child of `parent` at its origin, on the interface layer.
inline engine::GameObject* NewUiChild(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->ResetLocal();
  go->SetLayerRecursively(UiLayer());
  return go;
}

// The live monster registered under that instance id, none when it is missing or dead.
inline MonsterCharacter* LiveMonster(int32_t monsterId) {
  BattleFieldManager* bf = BattleFieldManager::ins;
  MonsterCharacter* m = bf && bf->characterManager ? bf->characterManager->GetMonsterCharacter(monsterId) : nullptr;
  return m && !m->isDead() ? m : nullptr;
}

// v clamped to the 32-bit range.
inline int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A character with its information that is not dead.
inline bool Alive(const BaseCharacter* c) { return c && c->info && !c->isDead(); }

}  // namespace battlecommon
