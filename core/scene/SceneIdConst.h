#pragma once
// The ids of the game scenes known to native code.
class SceneIdConst {
 public:
  static constexpr int LOGIN_SCENE = 999;
  static constexpr int MAIN_SCENE = 10;
  static constexpr int BATTLE_FIELD_SCENE = 11;
};
