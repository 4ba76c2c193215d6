#pragma once
// The wall the heroes defend: an actor whose hurt step first applies its immune rules (a span of
// battle time, a number of hits, a chance), then tells the scripts, records the hit, may start an
// immune span by hit-point threshold, switches its looping animation by hit-point rate, and shakes
// and flashes its visuals. The flash runs on real time x fight speed in the engine's per-frame
// callback, so it also runs while the battle is paused.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/BaseCharacter.h"
#include "engine/render/Material.h"
#include "engine/scene/Color.h"
#include "engine/scene/Math.h"

namespace engine {
class SkeletonAnimation;
}

class WallStateAnimationName {
 public:
  static inline const std::string HealthyState = "LoopA";
  static inline const std::string PoorState = "LoopB";
  static inline const std::string BrokenState = "LoopC";
};

class WallCharacter : public BaseCharacter {
 public:
  WallCharacter();

  // Binds the wall to the map's "Wall" object (its skeleton player and its materials).
  void InitRoot(engine::GameObject* root);
  void OnHurt(int32_t damage, bool isCrit, bool isShowTip, bool isChangeHp) override;
  void RecoverHp(double val) override;
  void RecoverHp(int32_t val) override;
  // Logs "Game Over" and ends the battle as lost.
  void OnDead();
  double GetCurHpRate() const;

  // The colour step.
  void Update() override;

  // Read by tests.
  const std::string& animaName() const { return _animaName; }
  bool isPlayAffectedAnima() const { return _isPlayAffectedAnima; }
  engine::Color tempColor() const { return _tempColor; }
  const std::vector<engine::MaterialPtr>& wallMaterials() const { return _wallMaterials; }
  float immuneEndTime() const { return _immuneEndTime; }
  int32_t immuneTimes() const { return _immuneTimes; }
  const std::vector<std::pair<int32_t, double>>& immuneTimeList() const { return _immuneTimeList; }

 private:
  void PlayWallStateAnimation();
  int32_t GetImmuneDamageTimes() const;
  void SetMaterialsColor(engine::Color c);
  void OnAffectedAnimaEnd();

  engine::Ref<engine::GameObject> _wallRoot;
  engine::Ref<engine::SkeletonAnimation> _spine;
  std::vector<int32_t> _wallMaterialIds;
  std::vector<engine::MaterialPtr> _wallMaterials;
  std::string _animaName;
  std::string _tempName;
  bool _isPlayAffectedAnima = false;
  engine::Vector3 _shakePosition{5, 5, 0};
  engine::Color _initColor{1, 1, 1, 1};
  engine::Color _toColor{0.7490196f, 0, 0, 1};
  engine::Color _tempColor;
  float _startTime = 0;
  int32_t _colorHash = 0;
  int32_t _immuneTimes = 0;
  float _immuneEndTime = 0;
  // Thresholds in percent with the immune seconds each grants once, in their order.
  std::vector<std::pair<int32_t, double>> _immuneTimeList;
};
