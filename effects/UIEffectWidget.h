#pragma once
// The effect widget: shows one configured effect ("effectCfg") through an effect player below it,
// renumbers the render queues of every material below it upward from its draw call's queue (equal
// queues staying equal), follows its draw call when the panel re-batches, swaps the effect's clip
// shaders to its panel's clip count, and changes the effect's speed and colour per renderer.
#include <functional>
#include <map>
#include <vector>

#include "effects/UEffectMovie.h"
#include "engine/render/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "ui/UIFilterDCWidget.h"

class UIEffectWidget : public UIFilterDCWidget {
 public:
  std::map<engine::MaterialPtr, int> helpDic;
  bool m_IsLoop = true;
  int m_initEffId = -1;
  bool filterShadow = false;
  std::function<void()> callBackLoaded;
  std::function<void()> callBackPlayEnd;
  bool needResetClip = true;
  int m_oldRenderQ = 0;
  engine::Ref<engine::GameObject> m_goLastEff;
  std::vector<engine::MaterialPtr> m_listMat;

  int EffId() const { return m_effId; }
  // Shows another effect (-1: none); the same id does nothing.
  void SetEffId(int value);
  bool IsOneShot() const { return oneShot; }
  void SetIsOneShot(bool v) { oneShot = v; }
  UEffectMovie* currEffectMovie() const { return m_currEffectMovie.get(); }

  void SetCallBack(std::function<void()> loaded, std::function<void()> playEnd);
  // Gathers the materials again and sorts them at once.
  void ResetCache();
  void CacheMatRenderQue();
  void UpdateEffRenderQue();
  void ResetClipShader();
  void EffectLoaded();
  void SetSpeed(float speed, bool ignore);
  void SetColor(engine::Color color, bool ignore);

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void CreateEff();
  void GatherSpeedAndColor();
  void DropSpeedAndColor();

  int m_effId = -1;
  bool oneShot = false;
  engine::Ref<UEffectMovie> m_currEffectMovie;
  std::vector<engine::Renderer*> m_listRenderer;
  std::vector<engine::ParticleSystem*> m_listParticle;
  std::vector<engine::SkeletonAnimation*> m_listSkeleton;
  float _speed = 1;
  engine::Color _color{1, 1, 1, 1};
  // Gathered for the current effect at the first SetSpeed or SetColor, dropped when EffId changes.
  bool gathered_ = false;
  std::vector<engine::Ref<engine::Renderer>> rendererList;
  std::vector<std::pair<engine::Ref<engine::Renderer>, float>> dicRenderFloatAttr;
  std::vector<std::pair<engine::Ref<engine::Renderer>, engine::Color>> dicRenderColorAttr;
  engine::MaterialPropertyBlock helpBlock;
};
