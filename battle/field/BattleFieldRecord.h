#pragma once
// The extreme values and wall counts of one battle, read by the scripts afterwards. One per
// process, created on first use; only the scripts reset it (OnFightStart).
#include <cstdint>

class BattleFieldRecord {
 public:
  static BattleFieldRecord* ins() {
    static BattleFieldRecord record;
    return &record;
  }

  double heroMaxAttack = 0;
  double heroMaxAttackSpeed = 0;
  double heroMaxDamage = 0;
  float heroMinSkillCd = 0;
  float heroMaxFightLevel = 0;  // fed by nothing in the battle; the scripts may set it
  double wallMaxHp = 0;
  double wallMaxDefense = 0;
  double monsterMinAttack = 0;
  double monsterMinAttackSpeed = 0;
  double monsterMinDamage = 0;
  double monsterAttackTimes = 0;
  double monsterTotalDamageToWall = 0;

  void OnFightStart() { ClearData(); }
  void ClearData() { *this = BattleFieldRecord(); }

  void OnCalcHeroAttack(int32_t /*heroTypeId*/, double val) { KeepLargest(heroMaxAttack, val); }
  void OnCalcHeroAttackSpeed(double val) { KeepLargest(heroMaxAttackSpeed, val); }
  void OnCalcHeroDamage(double val) { KeepLargest(heroMaxDamage, val); }
  void OnCalcHeroSkillCd(float val) { KeepSmallest(heroMinSkillCd, val); }
  // The wall's MaxHpFinal of the running battle.
  void OnWaveStart();
  void OnCalcMonsterAttack(double val) { KeepSmallest(monsterMinAttack, val); }
  void OnCalcMonsterAttackSpeed(double val) { KeepSmallest(monsterMinAttackSpeed, val); }
  void OnCalcMonsterDamage(double damage, double wallDefense) {
    KeepSmallest(monsterMinDamage, damage);
    KeepLargest(wallMaxDefense, wallDefense);
  }
  void OnMonsterAttack() { monsterAttackTimes += 1; }
  void OnWallHurt(int32_t damage) { monsterTotalDamageToWall += damage; }

 private:
  template <class T, class V>
  static void KeepLargest(T& stored, V val) {
    if (val > stored) stored = static_cast<T>(val);
  }
  // The first value after a reset is taken, and any value while the stored one is 0 or less.
  template <class T, class V>
  static void KeepSmallest(T& stored, V val) {
    if (stored <= 0 || val < stored) stored = static_cast<T>(val);
  }
};
