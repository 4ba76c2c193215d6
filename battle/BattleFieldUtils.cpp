/*
 * Answers targeting questions for skills, bullets and areas: whether a skill may be released, and
 * which characters or positions it takes. The functions keep no state; each call reads the running
 * battle's hero slots, wall and wave monsters afresh and returns raw pointers or copied positions.
 * Hero queries first bring the hero into the interface root's space, then measure monsters with a
 * metric that halves horizontal distance. Area, bullet and nearest-monster queries use plain
 * distance or a box instead. Without a battle the searches find nothing.
 */
#include "battle/BattleFieldUtils.h"

#include <cmath>

#include "battle/config/BattleConstants.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/MonsterBirthLogic.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/config/SkillAoeConfig.h"
#include "battle/config/SkillItemConfig.h"
#include "battle/FightCalculate.h"
#include "battle/SkillBaseItem.h"
#include "engine/runtime/Random.h"
#include "battle/field/AoeCharacter.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/GameVars.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRoot.h"

using Id = CharacterPropsId;

namespace {

// The first monsterCount entries of the wave logic's list that are alive.
template <class Fn>
void ForEachLiveMonster(Fn&& fn) {
  // The callback returns true to go on and false to stop the walk early. Dead or empty entries are
  // skipped without calling it.
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field || !field->monsterBirthLogic) return;
  const MonsterBirthLogic& waves = *field->monsterBirthLogic;
  const auto& list = waves.monsterList();
  // The count is raised to 0 before the cast, since a negative value would turn into a huge
  // size_t. With 8 entries and a count of 5, only the first 5 are looked at.
  const size_t n = std::min(list.size(), static_cast<size_t>(std::max(waves.monsterCount, 0)));
  for (size_t i = 0; i < n; ++i) {
    MonsterCharacter* m = list[i].get();
    if (m && !m->isDead() && !fn(m)) return;
  }
}

int32_t LiveMonsterCount() {
  // This is the wave logic's count as it stands, with no test of each monster. It serves as a
  // cheap early exit, and a positive result can still lead to an empty search.
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->monsterBirthLogic ? field->monsterBirthLogic->monsterCount : 0;
}

// The attack metric: (dx / 2)² + dy², the halves in single precision.
double AttackMetric(engine::Vector3 h, engine::Vector3 p) {
  // Halving dx makes the reach an ellipse twice as wide as it is high. For dx 6 and dy 4 the
  // result is 9 + 16 = 25, so an attack distance of 5 just reaches.
  const float dx = (p.x - h.x) * 0.5f;
  const float dy = p.y - h.y;
  return static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
}

bool InBox(engine::Vector3 center, engine::Vector3 p, float width, float height) {
  // Both comparisons are strict, so a point on the edge is outside: with width 10, an x offset of
  // 4.9 counts and 5 does not. A zero width or height matches nothing.
  return std::abs(p.x - center.x) < width * 0.5f && std::abs(p.y - center.y) < height * 0.5f;
}

double PlainDistance2(engine::Vector3 a, engine::Vector3 p) {
  // The result stays squared, so callers compare it with a squared radius and need no root. Unlike
  // the attack metric, both axes weigh the same.
  const double dx = static_cast<double>(p.x) - a.x;
  const double dy = static_cast<double>(p.y) - a.y;
  return dx * dx + dy * dy;
}

// Occupied hero slots from slot 0 upward.
template <class Fn>
void ForEachHero(Fn&& fn) {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return;
  for (const auto& slot : field->heroCharacters)
    if (HeroCharacter* hero = slot.get()) fn(hero);
}

// A hero without info counts as camp 0, and so matches other heroes whose camp reads 0.
int32_t CampOf(const HeroCharacter* hero) { return hero->info ? hero->info->GetValueInt(Id::Camp) : 0; }

}  // namespace

engine::Vector3 BattleFieldUtils::GetHeroRootPosition(const HeroCharacter* hero) {
  engine::Vector3 world = hero->transform()->position();
  // Monsters are compared by localPosition, so the hero's world position is converted into the
  // root's local space first. Without a root the world position is used unconverted.
  if (engine::UIRoot* root = GameVars::uiRoot.get()) return root->transform()->InverseTransformPoint(world);
  return world;
}

bool BattleFieldUtils::InHeroAttackRange(engine::Vector3 h, engine::Vector3 p, double attackDistance) {
  // Both sides are squares, and a monster exactly at the limit is in range.
  return attackDistance * attackDistance >= AttackMetric(h, p);
}

std::vector<MonsterCharacter*> BattleFieldUtils::GetHeroAttackRangeMonsterList(const HeroCharacter* hero,
                                                                               const SkillItemConfig& cfg) {
  std::vector<MonsterCharacter*> out;
  if (!hero) return out;
  const engine::Vector3 h = GetHeroRootPosition(hero);
  // Returning true throughout makes the walk collect every match, in the wave list's order.
  ForEachLiveMonster([&](MonsterCharacter* m) {
    if (InHeroAttackRange(h, m->transform()->localPosition, cfg.attackDistance)) out.push_back(m);
    return true;
  });
  return out;
}

MonsterCharacter* BattleFieldUtils::GetHeroNearestTarget(const HeroCharacter* hero, const SkillItemConfig& cfg) {
  if (!hero || hero->isDead() || LiveMonsterCount() <= 0) return nullptr;
  const engine::Vector3 h = GetHeroRootPosition(hero);
  // Squared once here so that the loop compares it directly with the squared metric.
  const double reach2 = cfg.attackDistance * cfg.attackDistance;
  MonsterCharacter* best = nullptr;
  double bestD2 = 0;
  ForEachLiveMonster([&](MonsterCharacter* m) {
    const double d2 = AttackMetric(h, m->transform()->localPosition);
    if (reach2 < d2) return true;
    // The smaller metric wins, and on equal metrics the lower Hp. With two monsters at 25 holding
    // 300 and then 200 Hp, the second is taken; if Hp is equal too, the later entry replaces the
    // earlier one.
    if (!best || d2 < bestD2 ||
        (d2 == bestD2 && m->info->GetValueDouble(Id::Hp) <= best->info->GetValueDouble(Id::Hp))) {
      best = m;
      bestD2 = d2;
    }
    return true;
  });
  return best;
}

MonsterCharacter* BattleFieldUtils::GetHeroRandomTarget(const HeroCharacter* hero, const SkillItemConfig& cfg) {
  if (!hero || hero->isDead()) return nullptr;
  std::vector<MonsterCharacter*> list = GetHeroAttackRangeMonsterList(hero, cfg);
  if (list.empty()) return nullptr;
  // The size is passed as the upper bound, which relies on Range leaving that bound out. The empty
  // list has to be turned away before this draw.
  return list[engine::Random::Range(0, static_cast<int>(list.size()))];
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
        // One monster in range is enough, so the walk ends at the first hit.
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
        // The caster is not excluded, so a hero standing in one of the slots satisfies this by
        // itself.
        if (other && other->info && other->info->GetValueInt(Id::Camp) == camp) return true;
      }
      return false;
    }
    case SkillReleaseTargetType::AllMonster:
      // Attack distance plays no part here; a positive monster count is enough.
      return field && field->monsterBirthLogic && field->monsterBirthLogic->monsterCount > 0;
    default:
      return false;
  }
}

MonsterCharacter* BattleFieldUtils::GetHeroSkillBulletTarget(const SkillItemConfig& cfg, const HeroCharacter* hero) {
  // The bullet types fall into two groups, nearest or random, both limited to the skill's attack
  // distance. The result is null when nobody is in reach, the hero is missing or dead, or the type
  // is not listed.
  switch (cfg.bulletTargetType) {
    case SkillBulletTargetType::LockTarget:
    case SkillBulletTargetType::TargetDirection:
    case SkillBulletTargetType::TargetPosition:
      return GetHeroNearestTarget(hero, cfg);
    case SkillBulletTargetType::RandomTargetPosition:
    case SkillBulletTargetType::RandomTargetDirection:
      return GetHeroRandomTarget(hero, cfg);
    default:
      return nullptr;
  }
}

std::vector<BaseCharacter*> BattleFieldUtils::GetHeroSkillEffectTargetList(int32_t targetCount, HeroCharacter* hero,
                                                                          const SkillItemConfig& cfg,
                                                                          BaseCharacter* hitTarget) {
  std::vector<BaseCharacter*> out;
  switch (cfg.skillEffectTargetType) {
    case SkillEffectTargetType::Self:
      if (hero) out.push_back(hero);
      break;
    case SkillEffectTargetType::RandomMonster:
      // Each pass draws independently, so one monster can fill several entries. An entry is null
      // when the draw finds nobody in reach.
      for (int32_t i = 0; i < targetCount; ++i) out.push_back(GetHeroRandomTarget(hero, cfg));
      break;
    case SkillEffectTargetType::AllHero:
      ForEachHero([&](HeroCharacter* h) { out.push_back(h); });
      break;
    case SkillEffectTargetType::SameCampHero: {
      if (!hero) break;
      // The camp is read through CampOf on both sides, so heroes without info are compared as camp
      // 0 instead of being skipped. The caster itself is included if it holds a slot.
      const int32_t camp = CampOf(hero);
      ForEachHero([&](HeroCharacter* h) {
        if (CampOf(h) == camp) out.push_back(h);
      });
      break;
    }
    case SkillEffectTargetType::HighestAttackHero: {
      HeroCharacter* best = nullptr;
      double maxAttack = 0;
      ForEachHero([&](HeroCharacter* h) {
        const double attack = FightCalculate::GetHeroFightAttackBase(h);
        // Because of >=, the later slot wins a tie: attacks of 100, 250 and 250 pick the third
        // hero. Starting from 0 still lets a hero with 0 attack be chosen, but not one below it.
        if (attack >= maxAttack) {
          maxAttack = attack;
          best = h;
        }
      });
      if (best) out.push_back(best);
      break;
    }
    case SkillEffectTargetType::AllMonster:
      ForEachLiveMonster([&](MonsterCharacter* m) {
        out.push_back(m);
        return true;
      });
      break;
    case SkillEffectTargetType::RandomHero: {
      // Occupied slots are gathered first, so empty slots take no share of the draw.
      std::vector<HeroCharacter*> heroes;
      ForEachHero([&](HeroCharacter* h) { heroes.push_back(h); });
      if (!heroes.empty()) out.push_back(heroes[engine::Random::Range(0, static_cast<int>(heroes.size()))]);
      break;
    }
    case SkillEffectTargetType::HitTarget:
      if (hitTarget) out.push_back(hitTarget);
      break;
    default:
      break;
  }
  return out;
}

std::vector<engine::Vector3> BattleFieldUtils::GetAoeTargetPosition(const HeroCharacter* hero,
                                                                   const HeroSkillBaseItem* skillItem, int32_t count) {
  std::vector<engine::Vector3> out;
  if (!skillItem || !skillItem->info) return out;
  const SkillItemConfig& cfg = *skillItem->info;
  switch (cfg.aoeTargetType) {
    case SkillAoeTargetType::SpecifiedPosition: {
      BattleFieldManager* field = BattleFieldManager::ins;
      const WallCharacter* wall = field ? field->wallCharacter.get() : nullptr;
      if (!wall) break;
      // The point is the wall's local position plus the configured offset: a wall at y -400 with
      // offsetY 300 gives y -100. Neither the hero nor count matters here.
      engine::Vector3 p = wall->transform()->localPosition;
      p.x += cfg.initPosition.offsetX;
      p.y += cfg.initPosition.offsetY;
      out.push_back(p);
      break;
    }
    case SkillAoeTargetType::TargetPosition:
      if (MonsterCharacter* m = GetHeroNearestTarget(hero, cfg)) out.push_back(m->transform()->localPosition);
      break;
    case SkillAoeTargetType::RandomTargetPosition: {
      // This must come before reserve, where a negative count would be cast to a huge size.
      if (count <= 0) break;
      std::vector<MonsterCharacter*> list = GetHeroAttackRangeMonsterList(hero, cfg);
      if (list.empty()) break;
      out.reserve(static_cast<size_t>(count));
      // Monsters are drawn with repetition, so a count of 5 with 2 monsters in range still gives
      // five points. The positions are copies and do not follow the monsters afterwards.
      for (int32_t i = 0; i < count; ++i)
        out.push_back(list[engine::Random::Range(0, static_cast<int>(list.size()))]->transform()->localPosition);
      break;
    }
    default:
      break;
  }
  return out;
}

std::vector<MonsterCharacter*> BattleFieldUtils::GetAoeEffectTargetList(engine::Vector3 a,
                                                                       const SkillAoeBoxBounding& box) {
  std::vector<MonsterCharacter*> out;
  if (LiveMonsterCount() <= 0) return out;
  // A positive width selects the box, and the radius is looked at only otherwise. With neither
  // positive the result is empty.
  if (box.width > 0) {
    ForEachLiveMonster([&](MonsterCharacter* m) {
      if (InBox(a, m->transform()->localPosition, box.width, box.height)) out.push_back(m);
      return true;
    });
  } else if (box.radius > 0) {
    const double r2 = static_cast<double>(box.radius) * box.radius;
    ForEachLiveMonster([&](MonsterCharacter* m) {
      if (PlainDistance2(a, m->transform()->localPosition) <= r2) out.push_back(m);
      return true;
    });
  }
  return out;
}

std::vector<MonsterCharacter*> BattleFieldUtils::GetAoeEffectTargetList(const AoeCharacter* aoe,
                                                                       const SkillAoeBoxBounding& boxBounding) {
  // The aoe's own boxBounding is only required to exist; the size comes from the argument.
  if (!aoe || !aoe->info || !aoe->info->boxBounding) return {};
  return GetAoeEffectTargetList(aoe->transform()->localPosition, boxBounding);
}

MonsterCharacter* BattleFieldUtils::GetNearestMonster(engine::Vector3 position, int32_t excludeId) {
  if (LiveMonsterCount() <= 0) return nullptr;
  MonsterCharacter* best = nullptr;
  double bestD2 = 0;
  ForEachLiveMonster([&](MonsterCharacter* m) {
    // Lets a caller pass over one monster by its id, for example the one it already has.
    if (m->info->id == excludeId) return true;
    const double d2 = PlainDistance2(position, m->transform()->localPosition);
    // The strict comparison keeps the earlier entry on a tie, and Hp is not consulted. There is no
    // distance limit.
    if (!best || d2 < bestD2) {
      best = m;
      bestD2 = d2;
    }
    return true;
  });
  return best;
}

std::vector<MonsterCharacter*> BattleFieldUtils::GetHeroBulletCollisionMonsterList(engine::Vector3 center, float width,
                                                                                  float height) {
  std::vector<MonsterCharacter*> out;
  if (LiveMonsterCount() <= 0) return out;
  ForEachLiveMonster([&](MonsterCharacter* m) {
    if (InBox(center, m->transform()->localPosition, width, height)) out.push_back(m);
    return true;
  });
  return out;
}

std::vector<MonsterCharacter*> BattleFieldUtils::GetHeroBulletCollisionMonsterList(engine::Vector3 center,
                                                                                  double radiusSquare) {
  std::vector<MonsterCharacter*> out;
  if (LiveMonsterCount() <= 0) return out;
  ForEachLiveMonster([&](MonsterCharacter* m) {
    // The caller passes the radius already squared, 900 for a radius of 30. A monster exactly on
    // the circle is hit.
    if (PlainDistance2(center, m->transform()->localPosition) <= radiusSquare) out.push_back(m);
    return true;
  });
  return out;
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
      // Only the vertical gap counts, whatever the x offset. A monster at y 250 and a wall at y
      // -100 give 350, so an AttackDistance of 350 is just enough.
      const double height = monster->transform()->localPosition.y - wall->transform()->localPosition.y;
      return monster->info->GetValueDouble(Id::AttackDistance) >= height;
    }
    default:
      return false;
  }
}

std::vector<BaseCharacter*> BattleFieldUtils::GetMonsterSkillEffectTargetList(MonsterCharacter* monster,
                                                                             int32_t targetType) {
  std::vector<BaseCharacter*> out;
  // Monsters support just these three target types; any other value gives an empty list.
  switch (targetType) {
    case SkillEffectTargetType::Wall: {
      BattleFieldManager* field = BattleFieldManager::ins;
      if (WallCharacter* wall = field ? field->wallCharacter.get() : nullptr) out.push_back(wall);
      break;
    }
    case SkillEffectTargetType::AllMonster:
      ForEachLiveMonster([&](MonsterCharacter* m) {
        out.push_back(m);
        return true;
      });
      break;
    case SkillEffectTargetType::Self:
      if (monster) out.push_back(monster);
      break;
    default:
      break;
  }
  return out;
}

engine::Vector3 BattleFieldUtils::RotationZ(engine::Vector3 dir, float engle) {
  // A zero angle returns the vector exactly, without passing through the trigonometry.
  if (engle == 0) return dir;
  const float a = engle * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  // A positive angle, in degrees, turns clockwise: (1, 0) by 90 becomes about (0, -1). Length is
  // kept apart from rounding, and z passes through.
  return engine::Vector3(dir.x * c + dir.y * s, dir.y * c - dir.x * s, dir.z);
}
