#pragma once
// The info records of new actors, built from the configuration tables, and their instance ids.
#include <cstdint>
#include <memory>

#include "battle/BaseCharacterInfo.h"
#include "engine/lua/Lifetime.h"

class BattleFieldHeroItem;
class HeroCharacter;

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class CharacterInfoLogic : public engine::lua::Lifetime {
 public:
  static constexpr int32_t HeroIdMin = 0;
  static constexpr int32_t HeroBulletIdMin = 100;
  static constexpr int32_t MonsterIdMin = 1000000;
  static constexpr int32_t MonsterBulletIdMin = 2000000;
  static constexpr int32_t WallId = 3000000;

  void Init();

  // A missing or failing configuration row throws (and uses no id).
  std::shared_ptr<HeroCharacterInfo> CreateHeroCharacterInfo(int32_t index, const BattleFieldHeroItem& heroItem);
  std::shared_ptr<HeroBulletCharacterInfo> CreateHeroBulletCharacterInfo(const HeroCharacter* hero, int32_t typeId,
                                                                         std::shared_ptr<HeroSkillBaseItem> skillItem);
  std::shared_ptr<MonsterCharacterInfo> CreateMonsterCharacterInfo(int32_t typeId);
  std::shared_ptr<MonsterBulletCharacterInfo> CreateMonsterBulletCharacterInfo(
      int32_t typeId, std::shared_ptr<MonsterSkillBaseItem> skillItem);
  std::shared_ptr<WallCharacterInfo> CreateWallCharacterInfo();

 private:
  int32_t _curHeroId = HeroIdMin;
  int32_t _curHeroBulletId = HeroBulletIdMin;
  int32_t _curMonsterId = MonsterIdMin;
  int32_t _curMonsterBulletId = MonsterBulletIdMin;
};
