#pragma once
// What the hero and monster avatars share: the model loaded from its bundle under the avatar's
// object, its skeleton player, named animations with a completion callback, and the play speed
// = the player's own time scale at load x animation factor x (pause factor x fight speed).
// The two avatars differ in what they add to the model once it loaded (AfterModelLoaded).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/scene/Template.h"
#include "engine/skeleton/SkeletonAnimation.h"

class AvatarControllerBase : public engine::Component {
 public:
  using PlayEnd = std::function<void()>;

  AvatarControllerBase();

  // Stores both; completes at once when the loader holds modelUrl already, otherwise asks the
  // loader for it.
  void InitAvatar(const std::string& modelUrl, bool isHero);
  // Plays unless it is the current animation (then the new callback is dropped).
  void Play(const std::string& name, bool isLoop, PlayEnd fnPlayEnd);
  // Plays sped up to end within duration seconds (never slowed down).
  void Play(const std::string& name, float duration, bool isLoop, PlayEnd fnPlayEnd);
  void SetAnimationSpeed(float value);
  void PauseAction();
  void ResumeAction();
  void FightTimeScaleUpdate();
  // The bone's local position on the skeleton; (0, 0) without a skeleton or such a bone.
  engine::Vector2 FindBone(const std::string& name);
  engine::AnimationState* mainAnimator() const;
  const std::string& curAnimationName() const { return _curAnimationName; }
  void Dispose();

  engine::Ref<engine::SkeletonAnimation> avatarMain;

  // Read by tests.
  engine::GameObject* model() const { return _model.get(); }
  float animationSpeed() const { return _animationSpeed; }
  float animationInitSpeed() const { return _animationInitSpeed; }
  float animationPause() const { return _animationPuase; }
  bool isLoop() const { return _isLoop; }
  bool isDispose() const { return _isDispose; }
  bool isHero() const { return _isHero; }
  const std::string& modelUrl() const { return _modelUrl; }
  bool hasPlayEnd() const { return static_cast<bool>(_fnPlayEnd); }

 protected:
  // The loaded model template, or none.
  std::shared_ptr<engine::Template> FindModelTemplate() const;
  // Steps 1 to 4 of a load: none when disposed or without a template (logged).
  engine::GameObject* InstantiateModel();
  // The common tail: completion handler, initial speed, first animation.
  void StartPlayer();
  void PlayWithoutCheck(const std::string& name, bool isLoop, PlayEnd fnPlayEnd);
  void RereadSpeed();
  virtual void OnLoadCompleted() = 0;
  void OnLoadError(const std::vector<std::string>& errorList);
  void LogNoPrefab() const;

  engine::Ref<engine::GameObject> _model;
  std::string _curAnimationName;
  bool _isLoop = false;
  PlayEnd _fnPlayEnd;
  std::string _modelUrl;
  bool _isDispose = false;
  float _animationSpeed = 1;
  float _animationInitSpeed = 1;
  float _animationPuase = 1;
  bool _isHero = false;

 private:
  void StartAnimation(const std::string& name, bool isLoop);
  void OnComplete();
  int _completeHandler = 0;
  engine::Ref<engine::SkeletonAnimation> _handlerPlayer;  // the player holding _completeHandler
};
