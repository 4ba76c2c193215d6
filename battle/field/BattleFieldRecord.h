#pragma once
// The extreme values of one battle, read by the scripts afterwards. Created on first use.
#include <cstdint>

class BattleFieldRecord {
 public:
  static BattleFieldRecord* ins() {
    static BattleFieldRecord record;
    return &record;
  }

  double heroMaxAttack = 0;
  double heroMaxAttackSpeed = 0;
  float heroMinSkillCd = 0;
  double monsterMinAttack = 0;
  double monsterMinAttackSpeed = 0;

  void ClearData() { *this = BattleFieldRecord(); }

  void OnCalcHeroAttack(int32_t /*heroTypeId*/, double val) { KeepLargest(heroMaxAttack, val); }
  void OnCalcHeroAttackSpeed(double val) { KeepLargest(heroMaxAttackSpeed, val); }
  void OnCalcHeroSkillCd(float val) { KeepSmallest(heroMinSkillCd, val); }
  void OnCalcMonsterAttack(double val) { KeepSmallest(monsterMinAttack, val); }
  void OnCalcMonsterAttackSpeed(double val) { KeepSmallest(monsterMinAttackSpeed, val); }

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
