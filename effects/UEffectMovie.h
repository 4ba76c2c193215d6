#pragma once
// The effect player outside the battle pool (interface effects, banner windows, template effects):
// a component on a scene object of its own that loads its template once through the shared loader,
// instantiates it as a child, plays it for its life time (the template's x the play speed) and
// reports the end of loading and of play. Its owner destroys it. A missing template logs "无特效"
// and leaves the player empty.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/runtime/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

class UEffectMovie : public engine::Component {
 public:
  using Callback = std::function<void(UEffectMovie*)>;

  static inline std::map<std::string, float> dicEffectLifeTime;
  static inline std::map<std::string, std::shared_ptr<engine::Template>> dicCachePrefab;
  static void ClearAllCache() { dicCachePrefab.clear(); }

  bool ignoreLoadTime = false;
  std::string bundleName;
  std::optional<std::string> prefabName;
  Callback fnPlayEnd;
  Callback fnLoaded;
  float configLifeTime = -1;
  bool isLoop = false;
  bool isLoading = false;
  engine::Ref<engine::GameObject> effectObj;
  bool isDestroy = false;
  float playTotalTime = 0;
  bool invalidatePause = false;
  std::vector<engine::Vector3> particleSystemOldScale;
  float particleSystemChangeScale = -1;
  engine::Ref<engine::Animator> m_animator;
  std::string m_actionName;
  float m_playSpeed = 1;

  void SetPlaySpeed(float v);
  bool isLoaded() const { return static_cast<bool>(effectObj); }
  float lifeTime() const { return _lifeTime; }
  void SetLifeTime(float v);
  engine::Animator* animator() const { return m_animator.get(); }
  bool isPause() const { return _isPause; }
  void SetIsPause(bool v);
  const std::string& id();
  bool isPlay() const { return _isPlay; }

  void SetEffectKey(const std::string& key);
  void Play();
  void Stop();
  void Load();
  void UpdateLifeTime();
  void PlayAction(const std::string& actionName, bool restart);
  void SetEffectScaleValue(float scaleValue);
  virtual void Dispose();
  virtual void Clear();

  void Update() override;
  void OnDestroy() override;

 protected:
  virtual void ToStartState();
  virtual void LoadView();
  virtual void CheckPlayEnd();

 private:
  static engine::Task TemplateTask(engine::Ref<UEffectMovie> self, std::string bundle,
                                   std::optional<std::string> prefab, std::string id);
  engine::Task DeferredCreation(std::shared_ptr<engine::Template> tmpl);
  bool CanDefer() const;
  void OnLoadComplete();
  // The first half of the creation (instance, life time, layer, replay help, animator).
  void CreateInstance(const std::shared_ptr<engine::Template>& tmpl);
  // The second half (loaded callback, waiting scale, speed).
  void FinishCreation();
  void CreateView(const std::shared_ptr<engine::Template>& tmpl);
  void SettleLifeTime();
  void ApplyPlayState();
  void ApplyPause();
  void ApplySpeed();

  float _lifeTime = 0;
  bool _isPlay = false;
  std::optional<std::string> _id;
  bool _isPause = false;
};
