#pragma once
// The info records of the battle actors: a property bag with the actor's ids. Created by
// CharacterInfoLogic and owned by the actor.
#include <cstdint>
#include <memory>

#include "battle/config/BaseProps.h"

class HeroSkillBaseItem;
class MonsterSkillBaseItem;

class BaseCharacterInfo : public BaseProps {
 public:
  int32_t typeId = 0;   // configuration id of the hero type, monster or bullet
  int32_t id = 0;       // instance id, unique among live actors
  int32_t modelId = 0;  // model record id
};

class HeroCharacterInfo : public BaseCharacterInfo {
 public:
  int32_t posIndex = 0;  // hero slot 0 to 5
};

class MonsterCharacterInfo : public BaseCharacterInfo {
 public:
  int32_t baseId = 0;  // the monster's base id of the monster table
};

class HeroBulletCharacterInfo : public BaseCharacterInfo {
 public:
  std::shared_ptr<HeroSkillBaseItem> skillItem;  // the skill that fired it
  bool isLockRotation = false;
};

class MonsterBulletCharacterInfo : public BaseCharacterInfo {
 public:
  std::shared_ptr<MonsterSkillBaseItem> skillItem;
};

class WallCharacterInfo : public BaseCharacterInfo {};

// A plain per-hero-type bag of the bonus holders.
class BattleFieldCharacterInfo : public BaseCharacterInfo {
 public:
  void Clear() { _props->clear(); }
};
