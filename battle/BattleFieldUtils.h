#pragma once
// Battle queries shared by skills, bullets and bonuses: whom a skill reaches and whether it may
// be released, the in-plane rotation of a direction, and the adding of a prop map onto a bag.
// Every query reads the running battle at the moment of the call.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/config/BaseProps.h"
#include "engine/scene/Math.h"

class HeroCharacter;
class MonsterCharacter;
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
  static bool CheckHeroSkillReleaseTarget(const HeroCharacter* hero, const SkillItemConfig& cfg);
  static bool CheckMonsterSkillReleaseTarget(const MonsterCharacter* monster, int32_t targetType);
  // Rotated by engle degrees in the x-y plane, clockwise for positive angles; unchanged for 0.
  static engine::Vector3 RotationZ(engine::Vector3 dir, float engle);

  // Adds every amount of props into bag (a new bag when none is given) and returns the bag; the
  // bag unchanged without props.
  static std::shared_ptr<BaseProps> CharacterPropsAdd(std::shared_ptr<BaseProps> bag,
                                                      const std::map<int32_t, double>* props) {
    if (!props) return bag;
    if (!bag) bag = std::make_shared<BaseProps>();
    for (const auto& [key, value] : *props) bag->ChangeValue(key, value);
    return bag;
  }
};
