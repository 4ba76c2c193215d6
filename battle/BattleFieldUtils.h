#pragma once
// Battle queries shared by skills, bullets and bonuses: whom a skill reaches and whether it may
// be released, the in-plane rotation of a direction, and the adding of a prop map onto a bag.
// Every query reads the running battle at the moment of the call.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/config/BaseProps.h"
#include "engine/scene/Math.h"

class AoeCharacter;
class BaseCharacter;
class HeroCharacter;
class HeroSkillBaseItem;
class MonsterCharacter;
class SkillAoeBoxBounding;
class SkillItemConfig;

class BattleFieldUtils {
 public:
  // The hero's world position in the interface root's local space (the position itself without a root).
  static engine::Vector3 GetHeroRootPosition(const HeroCharacter* hero);
  // The hero's reach: an ellipse twice as wide as tall, attackDistance² >= (dx/2)² + dy².
  static bool InHeroAttackRange(engine::Vector3 heroPos, engine::Vector3 monsterPos, double attackDistance);
  // The live monsters in range, in list order.
  static std::vector<MonsterCharacter*> GetHeroAttackRangeMonsterList(const HeroCharacter* hero,
                                                                      const SkillItemConfig& cfg);
  // The nearest monster in range (attack metric); equal distances go to the lower Hp, equal Hp to
  // the later monster. None for a missing or dead hero.
  static MonsterCharacter* GetHeroNearestTarget(const HeroCharacter* hero, const SkillItemConfig& cfg);
  // One monster in range drawn uniformly, or none.
  static MonsterCharacter* GetHeroRandomTarget(const HeroCharacter* hero, const SkillItemConfig& cfg);
  static bool CheckHeroSkillReleaseTarget(const HeroCharacter* hero, const SkillItemConfig& cfg);
  // The monster the skill's bullets aim at, by its bullet target type, or none.
  static MonsterCharacter* GetHeroSkillBulletTarget(const SkillItemConfig& cfg, const HeroCharacter* hero);
  // The actors the skill's effects take, by its effect target type. RandomMonster always gives
  // targetCount entries, null where a draw found no monster.
  static std::vector<BaseCharacter*> GetHeroSkillEffectTargetList(int32_t targetCount, HeroCharacter* hero,
                                                                  const SkillItemConfig& cfg, BaseCharacter* hitTarget);
  // Where the skill's areas go, by its area target type (local positions).
  static std::vector<engine::Vector3> GetAoeTargetPosition(const HeroCharacter* hero, const HeroSkillBaseItem* skillItem,
                                                           int32_t count);
  // The live monsters the area covers with its (scaled) bounding: a box when width > 0 (strict),
  // else a circle when radius > 0 (inclusive). Empty when the area's record has no bounding.
  static std::vector<MonsterCharacter*> GetAoeEffectTargetList(const AoeCharacter* aoe,
                                                               const SkillAoeBoxBounding& boxBounding);
  // The same around a local point.
  static std::vector<MonsterCharacter*> GetAoeEffectTargetList(engine::Vector3 center,
                                                               const SkillAoeBoxBounding& boxBounding);
  // The live monster nearest to the point (plain distance), skipping excludeId; the first of equally
  // near ones.
  static MonsterCharacter* GetNearestMonster(engine::Vector3 position, int32_t excludeId);
  // The live monsters strictly inside the box centred on center.
  static std::vector<MonsterCharacter*> GetHeroBulletCollisionMonsterList(engine::Vector3 center, float width,
                                                                          float height);
  // The live monsters within the circle (squared distance, inclusive).
  static std::vector<MonsterCharacter*> GetHeroBulletCollisionMonsterList(engine::Vector3 center,
                                                                          double radiusSquare);
  static bool CheckMonsterSkillReleaseTarget(const MonsterCharacter* monster, int32_t targetType);
  // The actors a monster skill's effects take: the wall, every live monster or the monster itself.
  static std::vector<BaseCharacter*> GetMonsterSkillEffectTargetList(MonsterCharacter* monster, int32_t targetType);
  // Rotated by engle degrees in the x-y plane, clockwise for positive angles; unchanged for 0.
  static engine::Vector3 RotationZ(engine::Vector3 dir, float engle);

  // Adds every amount of props into bag (a new bag when none is given) and returns the bag; the
  // bag unchanged without props.
  template <class Map>
  static std::shared_ptr<BaseProps> CharacterPropsAdd(std::shared_ptr<BaseProps> bag, const Map* props) {
    if (!props) return bag;
    if (!bag) bag = std::make_shared<BaseProps>();
    for (const auto& [key, value] : *props) bag->ChangeValue(key, value);
    return bag;
  }
  static std::shared_ptr<BaseProps> CharacterPropsAdd(std::shared_ptr<BaseProps> bag, std::nullptr_t) { return bag; }
  // The same onto a bag held by value.
  template <class Map>
  static BaseProps& CharacterPropsAdd(BaseProps& bag, const Map* props) {
    if (props)
      for (const auto& [key, value] : *props) bag.ChangeValue(key, value);
    return bag;
  }
};
