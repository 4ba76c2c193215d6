/*
 * Loads an effect's bundle, puts an instance of its template below this object and plays it until
 * its life time is over. Play calls Load, which leads through OnLoadComplete and LoadView to
 * CreateView, at once when bundle and template are at hand and otherwise later; _isPlay remembers
 * a play asked for in between. Update then counts frame time, and EndPlay tells the fnPlayEnd
 * reactions. Speed and render queue setters store their value and touch the view only once it is
 * loaded. Templates are cached by key for all effects.
 */
#include "effects/EffectThing.h"

#include <algorithm>
#include <charconv>

#include "assets/GameLoader.h"
#include "assets/UrlManager.h"
#include "core/base/GameVars.h"
#include "effects/EffectLoad.h"
#include "effects/FxReplayHelp.h"
#include "effects/UEffectConfig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/LayerMask.h"
#include "ui/UITools.h"

namespace {
constexpr float kLowest = -3.4028235e38f;

std::string FloatText(float v) {
  // to_chars writes the shortest text that reads back as the same float, such as 7.5, and 32
  // characters hold it.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Splits an effect key at "@" into the bundle path of the effect name and the template name.
void ParseKey(const std::string& value, std::string& bundle, std::optional<std::string>& prefab) {
  // "fire@boss" gives the name "fire" and the template "boss"; "fire" alone leaves prefab unset,
  // while "fire@" sets it to an empty name.
  size_t at = value.find('@');
  bundle = UrlManager::GetEffectPath(value.substr(0, at));
  prefab.reset();
  if (at != std::string::npos) prefab = value.substr(at + 1);
}

std::string KeyOf(const std::string& bundle, const std::optional<std::string>& prefab) {
  return prefab ? bundle + "@" + *prefab : bundle;
}
}  // namespace

const std::string& EffectThing::key() {
  // Joined on first use from the resolved bundle path, so it can differ from the text given to
  // SetKey, which drops the cached value.
  if (!_key) _key = KeyOf(bundleName, prefabName);
  return *_key;
}

void EffectThing::SetKey(const std::string& value) {
  ParseKey(value, bundleName, prefabName);
  _key.reset();
}

void EffectThing::SetPlaySpeed(float v) {
  _playSpeed = v;
  if (isLoaded()) ApplySpeed();
}

void EffectThing::SetStartRenderQ(int v) {
  _startRenderQ = v;
  if (isLoaded()) ApplyRenderQueues();
}

void EffectThing::SetMinRenderQ(int v) {
  _minRenderQ = v;
  if (isLoaded()) ApplyRenderQueues();
}

void EffectThing::SetLifeTime(float v) {
  _lifeTime = v;
  // CreateView and Play copy configLifeTime over _lifeTime, so a value kept in _lifeTime alone
  // would be lost. Zero or more also stops SettleLifeTime from measuring.
  configLifeTime = v;
}

void EffectThing::SetIsPause(bool v) {
  _isPause = v;
  // ApplyPause does nothing unless this flag is set, and clears it once it has run on a loaded
  // view.
  _invalidatePause = true;
  ApplyPause();
}

void EffectThing::Load() {
  // Later plays return here, so a reused effect keeps its view and does not build a second one.
  if (_isLoading) return;
  _isLoading = true;
  gameObject()->name = key();
  // The callbacks may arrive after the effect is destroyed; the reference then reads null and they
  // do nothing.
  engine::Ref<EffectThing> self(this);
  EffectLoad::LoadBundle(
      bundleName, [self] { if (self) self->OnLoadComplete(); }, [self] { if (self) self->Dispose(); });
}

void EffectThing::OnLoadComplete() {
  if (_isDestroy) return;
  LoadView();
  // When the load finishes inside a first Play, _isPlay is still false: this block is skipped,
  // ApplyPlayState hides the view, and Play switches it on again in ToStartState.
  if (_isPlay) {
    if (ignoreLoadTime) playTotalTime = 0;
    ToStartState();
    _isPause = false;
    _invalidatePause = true;
    ApplyPause();
  }
  ApplyPlayState();
  ApplyPause();
}

void EffectThing::LoadView() {
  auto it = dicCachePrefab.find(key());
  if (it != dicCachePrefab.end()) {
    // A cached template that has since been destroyed cannot be instantiated, so the effect
    // removes itself.
    if (!it->second || it->second->IsDestroyed()) {
      Dispose();
      return;
    }
    CreateView(it->second);
    return;
  }
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  // On the loader's component, so the task runs while the effect object is inactive.
  loader->StartCoroutine(TemplateTask(engine::Ref<EffectThing>(this), bundleName, prefabName, key()));
}

engine::Task EffectThing::TemplateTask(engine::Ref<EffectThing> self, std::string bundle,
                                       std::optional<std::string> prefab, std::string key) {
  auto found = std::make_shared<std::shared_ptr<engine::Template>>();
  co_await EffectLoad::FindTemplate(bundle, prefab, found);
  EffectThing* e = self.get();
  // The effect may have gone during the wait, so nothing of it is touched before this test.
  if (!e || e->_isDestroy) co_return;
  if (*found) {
    dicCachePrefab[key] = *found;
    e->CreateView(*found);
  } else {
    engine::Debug::LogError("无特效\t" + key);
    // Nothing can show: the effect ends now when it plays, and at each later play.
    e->_noTemplate = true;
    if (e->_isPlay) e->EndPlay();
  }
  // EndPlay runs reactions that may destroy the effect, hence the second test of self.
  if (self) self->ApplyRenderQueues();
}

void EffectThing::CreateView(const std::shared_ptr<engine::Template>& tmpl) {
  if (!gameObject() || _isDestroy) return;
  engine::GameObject* inst = engine::Instantiate(*tmpl, transform());
  effectObj = inst;
  if (!isLoop) {
    // The life time is read from the instance, so a Play made before loading could not settle it.
    SettleLifeTime();
    _lifeTime = configLifeTime;
  }
  UITools::SetAllLayer(inst->transform(), gameObject()->layer);
  inst->transform()->SetParent(transform(), false);
  inst->transform()->ResetLocal();
  gameObject()->name = gameObject()->name + "__OWNERID:" + std::to_string(_ownerId);
  // SetShow(true) puts the view back on this layer.
  _originLayer = gameObject()->layer;
  if (!inst->GetComponent<FxReplayHelp>()) inst->AddComponent<FxReplayHelp>();
  _animator = gameObject()->GetComponentInChildren<engine::Animator>();
  // The notice waits for the end of the frame only on an active, enabled object; otherwise it is
  // given directly instead of through a coroutine.
  if (gameObject()->activeInHierarchy() && enabled())
    StartCoroutine(LoadedNoticeTask());
  else
    LoadedNotice();
}

engine::Task EffectThing::LoadedNoticeTask() {
  co_await engine::WaitForEndOfFrame{};
  LoadedNotice();
}

void EffectThing::LoadedNotice() {
  if (engine::Animator* a = _animator.get(); a && !_actionName.empty()) {
    a->Play(_actionName);
    a->speed = _playSpeed;
  }
  // A reaction may end the effect (destroyed, or back in the pool for another holder): the
  // reactions of this hand-out stop there.
  engine::Ref<EffectThing> self(this);
  const uint32_t token = _poolToken;
  // The walk uses a copy because returning the effect to the pool clears fnLoaded in the middle of
  // it.
  auto loaded = fnLoaded;
  for (auto& fn : loaded) {
    if (!self || _poolToken != token) return;
    if (fn) fn(this);
  }
  if (!self) return;
  if (_playSpeed != 1) ApplySpeed();
}

void EffectThing::SettleLifeTime() {
  // A negative value means not settled yet; once it is zero or more, later calls return here.
  if (configLifeTime >= 0 || !isLoaded()) return;
  configLifeTime = 0;
  float life = 0;
  engine::GameObject* inst = effectObj.get();
  // The config component's value comes first, then a life time measured earlier for this key, and
  // last a new measurement. A measured 12.5 is logged and stored as 7, while a component's value
  // is taken without that limit.
  if (auto* config = inst->GetComponent<UEffectConfig>()) {
    config->SetEnabled(false);
    life = config->lifeTime;
  } else if (auto it = dicEffectLifeTime.find(key()); it != dicEffectLifeTime.end()) {
    life = it->second;
  } else {
    life = UEffectConfig::CalculateEffectLifeTime(inst);
    if (life > 7) {
      engine::Debug::LogWarning("默认特效统计时间Fixed:\t" + FloatText(life));
      life = 7;
    }
    dicEffectLifeTime[key()] = life;
  }
  configLifeTime = life;
}

void EffectThing::Play() {
  // While this is set, ApplyPause stops each particle system before playing it, so a play starts
  // over; lifting a pause later just resumes.
  _restartPlay = true;
  Load();
  if (!isLoop) {
    SettleLifeTime();
    _lifeTime = configLifeTime;
  }
  _isPlay = true;
  ToStartState();
  _isPause = false;
  _invalidatePause = true;
  ApplyPause();
  // Also replaces the very low value EndPlay leaves behind, which would keep this play from
  // ending.
  playTotalTime = 0;
  _restartPlay = false;
  if (isLoaded()) {
    for (auto* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
      p->Clear(true);
      p->Play(false);
    }
  }
  // With the template known to be missing, the end comes from Update on a later frame, after Play
  // has returned to its caller.
  if (_noTemplate) _noTemplateEndFrame = engine::Time::frameCount();
}

void EffectThing::Stop() {
  // No fnPlayEnd reaction runs on a stop, so an effect from ShowEffect does not go back to the
  // pool this way.
  _isPlay = false;
  ApplyPlayState();
}

void EffectThing::UpdateLifeTime() {
  if (!isLoop) {
    SettleLifeTime();
    _lifeTime = configLifeTime;
  }
}

void EffectThing::ToStartState() {
  if (engine::GameObject* inst = effectObj.get()) {
    // Switching off and on makes components that start on enable begin again.
    inst->SetActive(false);
    inst->SetActive(true);
  }
}

void EffectThing::ApplyPlayState() {
  if (engine::GameObject* inst = effectObj.get(); inst && inst->activeSelf() != _isPlay) inst->SetActive(_isPlay);
}

void EffectThing::ApplyPause() {
  if (!isLoaded() || !_invalidatePause) return;
  _invalidatePause = false;
  // The list is shared scratch space; it is emptied at the end so that no pointers to these
  // systems stay in it.
  auto& list = UEffectConfig::help_ParticleSystem;
  list = effectObj->GetComponentsInChildren<engine::ParticleSystem>(true);
  for (auto* p : list) {
    if (_isPause) {
      p->Pause(false);
    } else {
      if (_restartPlay) p->Stop(false);
      p->Play(false);
    }
  }
  list.clear();
}

void EffectThing::ApplySpeed() {
  for (auto* a : gameObject()->GetComponentsInChildren<engine::Animator>()) a->speed = _playSpeed;
  for (auto* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) p->simulationSpeed = _playSpeed;
}

void EffectThing::ApplyRenderQueues() {
  if (!isLoaded()) return;
  if (_startRenderQ <= 0 && _minRenderQ <= 0) return;
  std::vector<engine::MaterialPtr> mats;
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>())
    for (auto& m : r->sharedMaterials)
      if (m) mats.push_back(m);
  // Both steps below work through the queues in ascending order; the stable sort keeps materials
  // of equal queue in the order they were found.
  std::stable_sort(mats.begin(), mats.end(), [](auto& a, auto& b) { return a->renderQueue < b->renderQueue; });
  if (_startRenderQ > 0) UITools::SortMatsRenderQ(mats, _startRenderQ, false);
  if (_minRenderQ > 0) {
    int counter = _minRenderQ, previous = 0;
    for (auto& m : mats) {
      int before = m->renderQueue;
      // Distinct queues stay distinct: with a minimum of 3000 and separate materials at 2000,
      // 2000, 2500 and 3100, the results are 3000, 3000, 3001 and 3100. The last one is already
      // above the counter, which ends the loop.
      if (previous != 0 && before != previous) ++counter;
      if (before > counter) break;
      previous = before;
      m->renderQueue = counter;
    }
  }
}

void EffectThing::SetEffectLayer(const std::string& layerName) {
  int layer = engine::LayerMask::NameToLayer(layerName);
  if (layer >= 0) SetEffectLayer(layer);
}

void EffectThing::SetEffectLayer(int layer) { UITools::SetAllLayerCheck(transform(), layer); }

void EffectThing::SetShow(bool isShow) {
  if (!isLoaded()) return;
  // Hiding only changes the layer: the view stays active and its play time runs on.
  int layer = isShow ? _originLayer : engine::LayerMask::NameToLayer("Hide");
  if (layer >= 0) UITools::SetAllLayerCheck(effectObj->transform(), layer);
}

void EffectThing::ClosePlayOnAwake() {
  for (auto* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) p->playOnAwake = false;
}

void EffectThing::PlayAction(const std::string& actionName, bool restart) {
  if (!restart && actionName == _actionName) return;
  // The name is kept even without an animator, so LoadedNotice can start the action once the view
  // is there.
  _actionName = actionName;
  if (engine::Animator* a = _animator.get()) {
    if (restart)
      a->Play(actionName, 0, 0);
    else
      a->Play(actionName);
  }
}

void EffectThing::Update() {
  if (_noTemplate && _isPlay && _noTemplateEndFrame >= 0 && engine::Time::frameCount() > _noTemplateEndFrame) {
    // Reset so that the end is told once for each play; the next Play sets the frame again.
    _noTemplateEndFrame = -1;
    EndPlay();
    return;
  }
  if (_isPlay && isLoaded() && !_isPause) CheckPlayEnd();
}

void EffectThing::CheckPlayEnd() {
  // A life time of zero means no end by time, the same as a loop.
  if (isLoop || _lifeTime == 0) return;
  playTotalTime += engine::Time::deltaTime();
  if (playTotalTime >= _lifeTime) EndPlay();
}

void EffectThing::EndPlay() {
  // _isPlay stays true after the end, so the clock is set far below zero; otherwise the next frame
  // would reach _lifeTime and end the play again.
  playTotalTime = kLowest;
  // The reactions are moved out first because the pool's own one clears fnPlayEnd during the walk.
  // One added by a reaction waits for the next end.
  auto ends = std::move(fnPlayEnd);
  fnPlayEnd.clear();
  // Every reaction of this play is told, the pool's own first (it parks the effect): a reaction
  // that destroys the effect ends the walk.
  engine::Ref<EffectThing> self(this);
  for (auto& fn : ends) {
    if (!self) return;
    if (fn) fn(this);
  }
}

void EffectThing::LoadDicCachePrefab(const std::string& key) {
  if (key.empty()) return;
  std::string bundle;
  std::optional<std::string> prefab;
  ParseKey(key, bundle, prefab);
  // Built the same way as key(), so an effect with this key finds the entry in LoadView.
  std::string cacheKey = KeyOf(bundle, prefab);
  if (dicCachePrefab.count(cacheKey)) return;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  // The values go in as parameters, not captures: the coroutine keeps its parameters, while
  // captures would be gone with the temporary lambda at the first wait.
  loader->StartCoroutine([](std::string bundle, std::optional<std::string> prefab, std::string cacheKey) -> engine::Task {
    auto found = std::make_shared<std::shared_ptr<engine::Template>>();
    co_await EffectLoad::FindTemplate(bundle, prefab, found);
    // The entry appears only if the loader already holds the bundle's data, since FindTemplate
    // does not load it.
    if (*found) dicCachePrefab[cacheKey] = *found;
  }(bundle, prefab, cacheKey));
}

void EffectThing::Dispose() {
  if (gameObject()) engine::Destroy(gameObject());
}

void EffectThing::Clear() {
  fnLoaded.clear();
  fnPlayEnd.clear();
}

void EffectThing::OnDestroy() {
  // Load callbacks and CreateView test this flag, so a late arrival builds nothing on a destroyed
  // effect.
  _isDestroy = true;
  Clear();
}
