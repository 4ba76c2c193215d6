#include "battle/BattleFieldUtils.h"

#include <cmath>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/SkillItemConfig.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/GameVars.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRoot.h"

using Id = CharacterPropsId;

namespace {

// The first monsterCount entries of the wave logic's list that are alive.
template <class Fn>
void ForEachLiveMonster(Fn&& fn) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->monsterBirthLogic) return;
  const MonsterBirthLogic& waves = *field->monsterBirthLogic;
  const auto& list = waves.monsterList();
  const size_t n = std::min(list.size(), static_cast<size_t>(std::max(waves.monsterCount, 0)));
  for (size_t i = 0; i < n; ++i) {
    MonsterCharacter* m = list[i].get();
    if (m && !m->isDead() && !fn(m)) return;
  }
}

}  // namespace

engine::Vector3 BattleFieldUtils::GetHeroRootPosition(const HeroCharacter* hero) {
  engine::Vector3 world = hero->transform()->position();
  if (engine::UIRoot* root = GameVars::uiRoot.get()) return root->transform()->InverseTransformPoint(world);
  return world;
}

bool BattleFieldUtils::InHeroAttackRange(engine::Vector3 h, engine::Vector3 p, double attackDistance) {
  const float dx = (p.x - h.x) * 0.5f;
  const float dy = p.y - h.y;
  const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
  return attackDistance * attackDistance >= d2;
}

std::vector<MonsterCharacter*> BattleFieldUtils::GetHeroAttackRangeMonsterList(const HeroCharacter* hero,
                                                                               const SkillItemConfig& cfg) {
  std::vector<MonsterCharacter*> out;
  if (!hero) return out;
  const engine::Vector3 h = GetHeroRootPosition(hero);
  ForEachLiveMonster([&](MonsterCharacter* m) {
    if (InHeroAttackRange(h, m->transform()->localPosition, cfg.attackDistance)) out.push_back(m);
    return true;
  });
  return out;
}

bool BattleFieldUtils::CheckHeroSkillReleaseTarget(const HeroCharacter* hero, const SkillItemConfig& cfg) {
  BattleFieldManager* field = BattleFieldManager::ins;
  switch (cfg.releaseTargetType) {
    case SkillReleaseTargetType::Self:
    case SkillReleaseTargetType::Hero:
      return true;
    case SkillReleaseTargetType::Monster: {
      if (!hero) return false;
      const engine::Vector3 h = GetHeroRootPosition(hero);
      bool found = false;
      ForEachLiveMonster([&](MonsterCharacter* m) {
        found = InHeroAttackRange(h, m->transform()->localPosition, cfg.attackDistance);
        return !found;
      });
      return found;
    }
    case SkillReleaseTargetType::SameCampHero: {
      if (!hero || !hero->info || !field) return false;
      const int32_t camp = hero->info->GetValueInt(Id::Camp);
      for (const auto& slot : field->heroCharacters) {
        const HeroCharacter* other = slot.get();
        if (other && other->info && other->info->GetValueInt(Id::Camp) == camp) return true;
      }
      return false;
    }
    case SkillReleaseTargetType::AllMonster:
      return field && field->monsterBirthLogic && field->monsterBirthLogic->monsterCount > 0;
    default:
      return false;
  }
}

bool BattleFieldUtils::CheckMonsterSkillReleaseTarget(const MonsterCharacter* monster, int32_t targetType) {
  switch (targetType) {
    case SkillReleaseTargetType::Self:
    case SkillReleaseTargetType::Monster:
    case SkillReleaseTargetType::AllMonster:
      return true;
    case SkillReleaseTargetType::Wall: {
      BattleFieldManager* field = BattleFieldManager::ins;
      const WallCharacter* wall = field ? field->wallCharacter.get() : nullptr;
      if (!monster || !monster->info || !wall) return false;
      const double height = monster->transform()->localPosition.y - wall->transform()->localPosition.y;
      return monster->info->GetValueDouble(Id::AttackDistance) >= height;
    }
    default:
      return false;
  }
}

engine::Vector3 BattleFieldUtils::RotationZ(engine::Vector3 dir, float engle) {
  if (engle == 0) return dir;
  const float a = engle * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  return engine::Vector3(dir.x * c + dir.y * s, dir.y * c - dir.x * s, dir.z);
}
