#pragma once
// Animation names of the battle actors' skeletons.
#include <string>
#include <vector>

class CharacterSpineAnimationNames {
 public:
  static inline const std::string Stand = "Standby";
  static inline const std::string Run = "Run";
  static inline const std::string Die = "Die";
  static inline const std::string Die01 = "Die01";
  static inline const std::string Die02 = "Die02";
  static inline const std::string Die03 = "Die03";
  // The deaths of monsters below boss quality, one chosen at random.
  static inline const std::vector<std::string> DieNames = {Die01, Die02, Die03};
};
