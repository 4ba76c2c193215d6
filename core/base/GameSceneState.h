#pragma once
// What the layers below the scenes read of the scene switch: whether one is under way (the
// downloaders hold their background work, the error reporter picks its webhook by it). core/scene's
// GameScene installs itself behind it when it is made; with none installed no switch is under way.
class IGameSceneState {
 public:
  virtual ~IGameSceneState() = default;

  // A switch is loading or playing its phases, or the busy flag is set.
  virtual bool isBusy() const = 0;

  static IGameSceneState* Installed() { return installed_; }
  static void Install(IGameSceneState* state) { installed_ = state; }
  // The installed state's isBusy; false with none.
  static bool IsBusy() { return installed_ && installed_->isBusy(); }

 private:
  static inline IGameSceneState* installed_ = nullptr;
};
