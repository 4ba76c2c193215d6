/*
 * Loads a model, hangs it under this object and plays named animations on its skeleton player.
 * InitAvatar leads to OnLoadCompleted, at once or through the loader's callback, and the derived
 * class is expected to call InstantiateModel and then StartPlayer from there. Play requests made
 * earlier are only remembered, and StartPlayer starts the latest one. Speed is kept as separate
 * factors that RereadSpeed multiplies into the player's time scale, so a change to one factor must
 * be followed by a call to it.
 */
#include "battle/actors/AvatarControllerBase.h"

#include "assets/AssetsManager.h"
#include "assets/GameLoader.h"
#include "battle/BattleCommon.h"
#include "battle/CharacterSpineAnimationNames.h"
#include "battle/FightTickUtils.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/GameVars.h"
#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIRoot.h"

namespace {

using battlecommon::FightSpeed;
}  // namespace

AvatarControllerBase::AvatarControllerBase() {
  // Static, so the table is built once and shared by all avatars. The message lets a change of
  // fight speed reach an animation that is already running.
  static const engine::MessageTable messages{
      {"FightTimeScaleUpdate", engine::MessageThunkOf<&AvatarControllerBase::FightTimeScaleUpdate>},
  };
  UseMessages(messages);
}

void AvatarControllerBase::InitAvatar(const std::string& modelUrl, bool isHero) {
  _modelUrl = modelUrl;
  _isHero = isHero;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    OnLoadError({"no asset loader"});
    return;
  }
  if (loader->IsLoadedData(modelUrl)) {
    OnLoadCompleted();
    return;
  }
  // The load may finish after this component is gone; both callbacks test the reference before
  // using it.
  engine::Ref<AvatarControllerBase> self(this);
  loader->Load(
      modelUrl, [self] { if (self) self->OnLoadCompleted(); }, {}, {},
      [self](const std::vector<std::string>& errors) { if (self) self->OnLoadError(errors); }, 0, 0, false);
}

void AvatarControllerBase::Play(const std::string& name, bool isLoop, PlayEnd fnPlayEnd) {
  // Repeated requests for the running animation must not restart it. The return comes before any
  // field is touched, so speed, loop flag and callback keep their values.
  if (name == _curAnimationName) return;
  _animationSpeed = 1;
  RereadSpeed();
  _curAnimationName = name;
  _fnPlayEnd = std::move(fnPlayEnd);
  _isLoop = isLoop;
  if (!avatarMain) return;
  StartAnimation(name, isLoop);
}

// Unlike the overload above, this one restarts an animation that is already current.
void AvatarControllerBase::Play(const std::string& name, float duration, bool isLoop, PlayEnd fnPlayEnd) {
  _curAnimationName = name;
  _fnPlayEnd = std::move(fnPlayEnd);
  _isLoop = isLoop;
  engine::SkeletonAnimation* player = avatarMain.get();
  if (!player) return;
  const engine::SkeletonData::Animation* anim =
      player->skeletonData() ? player->skeletonData()->FindAnimation(name) : nullptr;
  float d = anim ? anim->duration : 0.0f;
  // A duration of 0 or less cannot be fitted: normal speed rather than a division by zero.
  _animationSpeed = duration > 0 && duration <= d ? d / duration : 1.0f;
  RereadSpeed();
  StartAnimation(name, isLoop);
}

// Restarts even the current animation and leaves the speed factor alone.
void AvatarControllerBase::PlayWithoutCheck(const std::string& name, bool isLoop, PlayEnd fnPlayEnd) {
  if (name.empty()) return;
  _curAnimationName = name;
  _fnPlayEnd = std::move(fnPlayEnd);
  _isLoop = isLoop;
  if (avatarMain) StartAnimation(name, isLoop);
}

void AvatarControllerBase::SetAnimationSpeed(float value) {
  _animationSpeed = value;
  RereadSpeed();
}

void AvatarControllerBase::PauseAction() {
  if (avatarMain) avatarMain->timeScale = 0;
  // The zero factor keeps the player stopped when a fight speed message or a new animation
  // recomputes the speed.
  _animationPuase = 0;
}

void AvatarControllerBase::ResumeAction() {
  _animationPuase = 1;
  RereadSpeed();
}

void AvatarControllerBase::FightTimeScaleUpdate() { RereadSpeed(); }

engine::Vector2 AvatarControllerBase::FindBone(const std::string& name) {
  if (!avatarMain) return {};
  const engine::Skeleton::Bone* b = avatarMain->skeleton().FindBone(name);
  return b ? engine::Vector2(b->x, b->y) : engine::Vector2();
}

engine::AnimationState* AvatarControllerBase::mainAnimator() const {
  return avatarMain ? &avatarMain->state() : nullptr;
}

void AvatarControllerBase::Dispose() {
  // The handler is taken off while the player is still reachable, since the reference is reset
  // just below.
  if (avatarMain && _completeHandler) avatarMain->state().RemoveComplete(_completeHandler);
  _completeHandler = 0;
  avatarMain.reset();
  if (_model) engine::Destroy(_model.get());
  _model.reset();
  // A load that finishes after this point creates no model, because InstantiateModel tests the
  // flag first.
  _isDispose = true;
}

void AvatarControllerBase::RereadSpeed() {
  if (!avatarMain) return;
  // With an initial speed of 1, an animation factor of 4, no pause and fight speed 2, the time
  // scale is 8. A pause factor of 0 makes the product 0.
  avatarMain->timeScale = _animationInitSpeed * (_animationSpeed * (_animationPuase * FightSpeed()));
}

// Callers must have checked avatarMain. The old state is cleared before the lookup, so an unknown
// name does not leave the previous animation running.
void AvatarControllerBase::StartAnimation(const std::string& name, bool isLoop) {
  engine::SkeletonAnimation* player = avatarMain.get();
  player->ClearState();
  if (!player->skeletonData() || !player->skeletonData()->FindAnimation(name)) {
    // The actors only ask for animations their models have; anything else shows nothing.
    engine::Debug::LogWarning("AvatarController : no animation " + name + " in " + _modelUrl);
    return;
  }
  player->state().SetAnimation(0, name, isLoop);
  // A zero step applies the first pose now, without advancing the animation.
  player->Update(0);
  player->AfterUpdate();
}

void AvatarControllerBase::OnComplete() {
  if (!_fnPlayEnd) return;
  // Runs a copy, since the callback may start another animation and so replace the stored function
  // while it executes. It may also destroy this avatar, hence the reference tested afterwards. A
  // looping animation reports only its first completion, as the callback is then gone.
  PlayEnd fn = _fnPlayEnd;
  engine::Ref<AvatarControllerBase> self(this);
  fn();
  // Cleared after it ran, also when it stored a new one.
  if (self) _fnPlayEnd = nullptr;
}

// Tries the loader's data as a template, then as a bundle: its main asset first, then the first
// template in it. A bundle with templates settles the result there; otherwise AssetsManager is
// asked.
std::shared_ptr<engine::Template> AvatarControllerBase::FindModelTemplate() const {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return nullptr;
  auto value = loader->GetAssetData(LoadUtil::LoaderTools::ConvertUrl(_modelUrl));
  if (!value) return nullptr;
  if (auto t = std::dynamic_pointer_cast<engine::Template>(value)) return t;
  if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(value)) {
    if (!b->mainAsset().empty())
      if (auto t = b->LoadAsset<engine::Template>(engine::AssetBundle::mainAssetName)) return t;
    auto all = b->LoadAllAssets("template");
    if (!all.empty()) return std::dynamic_pointer_cast<engine::Template>(all.front());
  }
  return AssetsManager::LoadPrefab(_modelUrl, engine::AssetBundle::mainAssetName);
}

void AvatarControllerBase::LogNoPrefab() const {
  engine::Debug::LogError("AvatarController :: OnLoadCompleted with no prefab : " + _modelUrl);
}

engine::GameObject* AvatarControllerBase::InstantiateModel() {
  if (_isDispose) return nullptr;
  std::shared_ptr<engine::Template> tmpl = FindModelTemplate();
  if (!tmpl) {
    LogNoPrefab();
    return nullptr;
  }
  engine::GameObject* model = nullptr;
  try {
    model = engine::Instantiate(*tmpl, transform());
  } catch (const std::exception& e) {
    engine::Debug::LogError("AvatarController :: OnLoadCompleted with no prefab : " + _modelUrl + " (" + e.what() + ")");
    return nullptr;
  }
  model->transform()->ResetLocal();
  // The model takes the UI root's layer, children included.
  if (engine::UIRoot* root = GameVars::uiRoot.get()) model->SetLayerRecursively(root->gameObject()->layer);
  _model = model;
  // May stay empty when the model has no skeleton player, so callers test it before StartPlayer.
  avatarMain = model->GetComponentInChildren<engine::SkeletonAnimation>(true);
  return model;
}

void AvatarControllerBase::StartPlayer() {
  engine::SkeletonAnimation* player = avatarMain.get();
  // Avoids a second handler on the same player, which would run OnComplete twice per completion.
  if (_completeHandler && _handlerPlayer.get() == player && player) player->state().RemoveComplete(_completeHandler);
  engine::Ref<AvatarControllerBase> self(this);
  _completeHandler = player->state().AddComplete([self](const engine::TrackEntry&) {
    if (self) self->OnComplete();
  });
  _handlerPlayer = engine::Ref<engine::SkeletonAnimation>(player);
  // Must be read before RereadSpeed overwrites the time scale, or the model's own speed would be
  // lost.
  _animationInitSpeed = player->timeScale;
  RereadSpeed();
  // A remembered name goes through PlayWithoutCheck, because Play would take it for the current
  // animation and return without starting it.
  if (_curAnimationName.empty())
    Play(CharacterSpineAnimationNames::Stand, true, nullptr);
  else
    PlayWithoutCheck(_curAnimationName, _isLoop, _fnPlayEnd);
}

void AvatarControllerBase::OnLoadError(const std::vector<std::string>& errorList) {
  std::string joined;
  for (size_t i = 0; i < errorList.size(); ++i) joined += (i ? "," : "") + errorList[i];
  engine::Debug::LogError("AvatarController : OnLoadError : " + joined);
}
