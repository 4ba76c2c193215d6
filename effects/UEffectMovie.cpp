/*
 * Plays one effect from a bundle as a child of its own object. SetEffectKey must come before Play,
 * which starts the load; the template is then taken from a shared cache or searched for, and
 * creation is split into an instance step and a finishing step. Play, pause, speed, scale and
 * action may be requested before the instance exists: the wish is stored and applied during or
 * after creation. Update counts the life time only while playing, loaded and not paused.
 */
#include "effects/UEffectMovie.h"

#include <algorithm>

#include "assets/GameLoader.h"
#include "assets/UrlManager.h"
#include "core/base/GameVars.h"
#include "effects/EffectLoad.h"
#include "effects/FxReplayHelp.h"
#include "effects/UEffectConfig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "ui/UITools.h"

namespace {
// Parks the play time after the end. Adding a frame's time to so large a negative number does not
// change it, so the end isn't reached again until the time is reset.
constexpr float kLowestFloat = -3.4028235e38f;
}

// Splits at the first '@': "a@b" gives bundle path a and prefab b, and without '@' the whole key
// is the bundle. The cached id is dropped because it is built from both parts.
void UEffectMovie::SetEffectKey(const std::string& key) {
  size_t at = key.find('@');
  bundleName = UrlManager::GetEffectPath(key.substr(0, at));
  prefabName.reset();
  if (at != std::string::npos) prefabName = key.substr(at + 1);
  _id.reset();
}

const std::string& UEffectMovie::id() {
  if (!_id) _id = prefabName ? bundleName + "@" + *prefabName : bundleName;
  return *_id;
}

void UEffectMovie::SetPlaySpeed(float v) {
  m_playSpeed = v;
  if (isLoaded()) ApplySpeed();
}

// A value of 0 or more also stops SettleLifeTime from deriving one.
void UEffectMovie::SetLifeTime(float v) {
  configLifeTime = v;
  _lifeTime = v;
}

void UEffectMovie::SetIsPause(bool v) {
  if (v == _isPause) return;
  _isPause = v;
  // The flag stays raised while no instance exists, so ApplyPause can catch up after loading.
  invalidatePause = true;
  ApplyPause();
}

void UEffectMovie::Load() {
  // Repeated Play calls share the first load.
  if (isLoading) return;
  isLoading = true;
  gameObject()->name = id();
  // The load may end after the player is destroyed, so both callbacks check the reference.
  engine::Ref<UEffectMovie> self(this);
  EffectLoad::LoadBundle(
      bundleName, [self] { if (self) self->OnLoadComplete(); }, [self] { if (self) self->Dispose(); });
}

void UEffectMovie::OnLoadComplete() {
  if (isDestroy) return;
  LoadView();
  if (_isPlay) {
    if (ignoreLoadTime) playTotalTime = 0;
    ToStartState();
    // A player that is playing drops its pause here: with the flag raised and _isPause false,
    // ApplyPause starts the particles.
    if (_isPause) {
      invalidatePause = true;
      _isPause = false;
      ApplyPause();
    }
  }
  ApplyPlayState();
  ApplyPause();
}

bool UEffectMovie::CanDefer() const { return enabled() && gameObject() && gameObject()->activeInHierarchy(); }

void UEffectMovie::LoadView() {
  auto it = dicCachePrefab.find(id());
  if (it != dicCachePrefab.end()) {
    // A cached template that has since been destroyed ends this player instead of being searched
    // for again.
    if (!it->second || it->second->IsDestroyed()) {
      Dispose();
      return;
    }
    if (CanDefer())
      StartCoroutine(DeferredCreation(it->second));
    else
      CreateView(it->second);
    return;
  }
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  // The search runs on the loader, so it does not depend on this component being active.
  loader->StartCoroutine(TemplateTask(engine::Ref<UEffectMovie>(this), bundleName, prefabName, id()));
}

// Static and with parameters by value, so that the names stay valid in the coroutine even if the
// player is destroyed during a wait. The player has to be checked again after each wait.
engine::Task UEffectMovie::TemplateTask(engine::Ref<UEffectMovie> self, std::string bundle,
                                        std::optional<std::string> prefab, std::string id) {
  auto found = std::make_shared<std::shared_ptr<engine::Template>>();
  co_await EffectLoad::FindTemplate(bundle, prefab, found);
  if (!self || self->isDestroy) co_return;
  if (!*found) {
    engine::Debug::LogError("无特效\t" + id);
    co_return;
  }
  // Only a found template is cached; a missing one is searched for again by the next player.
  dicCachePrefab[id] = *found;
  if (!self->CanDefer()) {
    self->CreateView(*found);
    co_return;
  }
  // The deferred creation, within this task.
  self->CreateInstance(*found);
  co_await engine::NextFrame{};
  if (self && !self->isDestroy) self->FinishCreation();
}

// Leaves a frame between the instance and the loaded callback.
engine::Task UEffectMovie::DeferredCreation(std::shared_ptr<engine::Template> tmpl) {
  CreateInstance(tmpl);
  co_await engine::NextFrame{};
  FinishCreation();
}

void UEffectMovie::CreateView(const std::shared_ptr<engine::Template>& tmpl) {
  CreateInstance(tmpl);
  FinishCreation();
}

void UEffectMovie::CreateInstance(const std::shared_ptr<engine::Template>& tmpl) {
  if (!gameObject() || isDestroy) return;
  engine::GameObject* inst = engine::Instantiate(*tmpl, transform());
  effectObj = inst;
  // A looping effect has no end, so its life time is not needed.
  if (!isLoop) {
    SettleLifeTime();
    _lifeTime = configLifeTime * m_playSpeed;
  }
  UITools::SetAllLayer(inst->transform(), gameObject()->layer);
  inst->transform()->SetParent(transform(), false);
  inst->transform()->ResetLocal();
  if (!inst->GetComponent<FxReplayHelp>()) inst->AddComponent<FxReplayHelp>();
  m_animator = gameObject()->GetComponentInChildren<engine::Animator>();
  // Starts an action that PlayAction stored before the animator existed.
  if (engine::Animator* a = m_animator.get(); a && !m_actionName.empty()) {
    a->Play(m_actionName);
    a->speed = m_playSpeed;
  }
}

void UEffectMovie::FinishCreation() {
  if (!isLoaded()) return;
  if (fnLoaded) fnLoaded(this);
  // A scale of -1 means none is waiting. A speed of 1 is likewise skipped, which leaves the
  // template's own speeds untouched.
  if (particleSystemChangeScale != -1) SetEffectScaleValue(particleSystemChangeScale);
  if (m_playSpeed != 1) ApplySpeed();
}

// Settles the life time once, as a negative configLifeTime means undecided. The template's own
// UEffectConfig wins and is taken without limits, then the value cached for this id, then the
// computed one capped at 7: 9.5 seconds become 7.
void UEffectMovie::SettleLifeTime() {
  if (configLifeTime >= 0 || !isLoaded()) return;
  configLifeTime = 0;
  float life = 0;
  engine::GameObject* inst = effectObj.get();
  if (auto* config = inst->GetComponent<UEffectConfig>()) {
    config->SetEnabled(false);
    life = config->lifeTime;
  } else if (auto it = dicEffectLifeTime.find(id()); it != dicEffectLifeTime.end()) {
    life = it->second;
  } else {
    life = std::min(UEffectConfig::CalculateEffectLifeTime(inst), 7.0f);
    dicEffectLifeTime[id()] = life;
  }
  configLifeTime = life;
}

void UEffectMovie::Play() {
  Load();
  if (!isLoop) {
    // Before the instance exists this leaves configLifeTime undecided; CreateInstance repeats the
    // calculation once it can be settled.
    SettleLifeTime();
    _lifeTime = configLifeTime * m_playSpeed;
  }
  _isPlay = true;
  ToStartState();
  if (_isPause) {
    invalidatePause = true;
    _isPause = false;
    ApplyPause();
  }
  playTotalTime = 0;
}

void UEffectMovie::UpdateLifeTime() {
  if (!isLoop) {
    SettleLifeTime();
    _lifeTime = configLifeTime * m_playSpeed;
  }
}

void UEffectMovie::Stop() {
  _isPlay = false;
  ApplyPlayState();
}

// Switching the instance off and on makes its components run their enable step again. It is left
// active in any case.
void UEffectMovie::ToStartState() {
  if (engine::GameObject* inst = effectObj.get()) {
    inst->SetActive(false);
    inst->SetActive(true);
  }
}

void UEffectMovie::ApplyPlayState() {
  if (engine::GameObject* inst = effectObj.get(); inst && inst->activeSelf() != _isPlay) inst->SetActive(_isPlay);
}

// Only particle systems are paused or resumed. The list already holds the nested and inactive
// ones, hence false for including children.
void UEffectMovie::ApplyPause() {
  if (!isLoaded() || !invalidatePause) return;
  invalidatePause = false;
  auto& list = UEffectConfig::help_ParticleSystem;
  list = effectObj->GetComponentsInChildren<engine::ParticleSystem>(true);
  for (auto* p : list) {
    if (_isPause)
      p->Pause(false);
    else
      p->Play(false);
  }
  list.clear();
}

void UEffectMovie::ApplySpeed() {
  for (auto* a : gameObject()->GetComponentsInChildren<engine::Animator>()) a->speed = m_playSpeed;
  for (auto* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) p->simulationSpeed = m_playSpeed;
}

void UEffectMovie::PlayAction(const std::string& actionName, bool restart) {
  // Asking for the current action again is ignored unless a restart is wanted, which plays it from
  // time 0 on layer 0.
  if (!restart && actionName == m_actionName) return;
  m_actionName = actionName;
  if (engine::Animator* a = m_animator.get()) {
    if (restart)
      a->Play(actionName, 0, 0);
    else
      a->Play(actionName);
  }
}

void UEffectMovie::SetEffectScaleValue(float scaleValue) {
  particleSystemChangeScale = scaleValue;
  if (!isLoaded()) return;
  auto& list = UEffectConfig::help_ParticleSystem;
  list = effectObj->GetComponentsInChildren<engine::ParticleSystem>(true);
  // The original scales are recorded once and each new scale applies to them, so 2 followed by 3
  // gives three times the original size, not six.
  if (particleSystemOldScale.empty())
    for (auto* p : list) particleSystemOldScale.push_back(p->transform()->localScale);
  for (size_t i = 0; i < list.size() && i < particleSystemOldScale.size(); ++i)
    list[i]->transform()->localScale = particleSystemOldScale[i] * scaleValue;
  list.clear();
  particleSystemChangeScale = -1;
}

void UEffectMovie::Update() {
  if (_isPlay && isLoaded() && !_isPause) CheckPlayEnd();
}

void UEffectMovie::CheckPlayEnd() {
  // A life time of 0 means the end is never reported.
  if (isLoop || _lifeTime == 0) return;
  playTotalTime += engine::Time::deltaTime();
  if (playTotalTime >= _lifeTime) {
    playTotalTime = kLowestFloat;
    if (fnPlayEnd) {
      // The callback is moved out before the call, so it can set a new one or start the effect
      // again without being overwritten.
      Callback end = std::move(fnPlayEnd);
      fnPlayEnd = nullptr;
      end(this);
    }
  }
}

void UEffectMovie::Dispose() {
  if (gameObject()) engine::Destroy(gameObject());
}

void UEffectMovie::Clear() {
  fnPlayEnd = nullptr;
  fnLoaded = nullptr;
}

void UEffectMovie::OnDestroy() {
  // Load callbacks and tasks still under way test this flag and stop.
  isDestroy = true;
  Clear();
}
