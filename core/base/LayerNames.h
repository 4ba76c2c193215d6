#pragma once
// Engine render layer names.

class LayerNames {
 public:
  // The interface layer.
  static constexpr const char* LayerZuln = "Zuln";
  static constexpr const char* LayerMonster = "Monster";
  static constexpr const char* LayerHeroBullet = "HeroBullet";
  static constexpr const char* LayerMonsterBullet = "MonsterBullet";
  // Objects parked out of sight.
  static constexpr const char* LayerHide = "Hide";

  // Names the application's layers for the engine: "Zuln" on the interface layer (8), "Hide" on
  // 31, and the battle's three on 9 to 11.
  static void Register();
};
