#pragma once
// Every cache of the battle configuration tables.

class BattleConfigs {
 public:
  // Empties every cache (tests: records are kept for the process otherwise).
  static void ResetForTest();
};
