#pragma once
// One battle effect: a component on a scene object of its own that loads its template once through
// the shared loader ("Effect/" + name + ".tavno3d", optionally "@" and a template name),
// instantiates it as a child, plays it for its life time on frame time and reports the end of
// loading and of play through fnLoaded and fnPlayEnd. An effect whose template is missing has no
// instance: "无特效" is logged and every play of it ends in the frame after it started (at once
// when it was playing at the miss), so its owner gets it back.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/runtime/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

class EffectThing : public engine::Component {
 public:
  using Callback = std::function<void(EffectThing*)>;

  uint32_t ownerId() const { return _ownerId; }
  void SetOwnerId(uint32_t v) { _ownerId = v; }
  // The bundle path, then "@" and the template name when one is set; computed on first read.
  const std::string& key();
  // Splits at "@": the bundle of the effect name and the template name.
  void SetKey(const std::string& value);
  bool isLoaded() const { return static_cast<bool>(effectObj); }
  float playSpeed() const { return _playSpeed; }
  void SetPlaySpeed(float v);
  int startRenderQ() const { return _startRenderQ; }
  void SetStartRenderQ(int v);
  int minRenderQ() const { return _minRenderQ; }
  void SetMinRenderQ(int v);
  float lifeTime() const { return _lifeTime; }
  // Sets the life time and the configured life time.
  void SetLifeTime(float v);
  engine::Animator* animator() const { return _animator.get(); }
  bool isPause() const { return _isPause; }
  void SetIsPause(bool v);
  bool isPlay() const { return _isPlay; }
  // No template was found for the key (the effect cannot show anything).
  bool hasNoTemplate() const { return _noTemplate; }

  float configLifeTime = -1;
  engine::Ref<engine::GameObject> effectObj;
  float playTotalTime = 0;
  std::string effectName;
  bool isLoop = false;
  std::string bundleName;
  std::optional<std::string> prefabName;
  bool ignoreLoadTime = false;
  // Reactions, run in order; fnPlayEnd is dropped after it ran.
  std::vector<Callback> fnPlayEnd;
  std::vector<Callback> fnLoaded;
  // Parked in the effect pool (a second return is ignored).
  bool isParked = false;
  // The generation of the pool's current hand-out of this effect, bumped each time the pool
  // takes it back: a holder of an earlier hand-out is stale (see PooledEffect).
  uint32_t poolToken() const { return _poolToken; }

  static inline std::map<std::string, std::shared_ptr<engine::Template>> dicCachePrefab;
  static inline std::map<std::string, float> dicEffectLifeTime;
  static void ClearAllCache() { dicCachePrefab.clear(); }
  // Caches the template of an effect key whose bundle the loader holds already.
  static void LoadDicCachePrefab(const std::string& key);

  void Play();
  void Stop();
  void Load();
  void UpdateLifeTime();
  void PlayAction(const std::string& actionName, bool restart);
  void SetEffectLayer(const std::string& layerName);
  void SetEffectLayer(int layer);
  void SetShow(bool isShow);
  virtual void Dispose();
  // Drops both callbacks.
  virtual void Clear();

  void Awake() override {}
  void Update() override;
  void OnDestroy() override;

 protected:
  virtual void ToStartState();
  virtual void LoadView();
  virtual void CheckPlayEnd();
  void ClosePlayOnAwake();

 private:
  friend class EffectManager;
  uint32_t _poolToken = 0;
  void OnLoadComplete();
  static engine::Task TemplateTask(engine::Ref<EffectThing> self, std::string bundle, std::optional<std::string> prefab,
                                   std::string key);
  engine::Task LoadedNoticeTask();
  void CreateView(const std::shared_ptr<engine::Template>& tmpl);
  void LoadedNotice();
  void SettleLifeTime();
  void ApplyPlayState();
  void ApplyPause();
  void ApplySpeed();
  void ApplyRenderQueues();
  void EndPlay();

  uint32_t _ownerId = 0;
  std::optional<std::string> _key;
  float _playSpeed = 1;
  bool _isPause = false;
  bool _isPlay = false;
  int _startRenderQ = 0;
  int _minRenderQ = 0;
  engine::Ref<engine::Animator> _animator;
  std::string _actionName;
  bool _invalidatePause = false;
  bool _restartPlay = false;
  int _originLayer = 0;
  bool _isLoading = false;
  bool _isDestroy = false;
  float _lifeTime = 0;
  bool _noTemplate = false;
  int _noTemplateEndFrame = -1;
};
