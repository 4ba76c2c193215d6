#pragma once
// The widget that sorts the 3D renderers and effects below it inside an interface panel. Setting
// EffId to another id destroys the current effect and shows the new one (-1: none); ResetCache
// re-reads the render queues of the materials below it and applies the widget's queue to them.
// The panel's draw-call building is not modelled: the widget's queue is its render-queue base
// (3000) plus its depth.
#include <functional>

#include "effects/UIFilterDCWidget.h"
#include "engine/scene/Object.h"

class EffectThing;

class UIEffectWidget : public UIFilterDCWidget {
 public:
  static constexpr int kBaseRenderQueue = 3000;

  bool m_needBatch = true;

  int EffId() const { return effId_; }
  void SetEffId(int id);
  EffectThing* effect() const { return effect_.get(); }
  // Stores the two callbacks handed to the effects it shows.
  void SetCallBack(std::function<void(EffectThing*)> loaded, std::function<void()> playEnd);
  void ResetCache();

  int renderQueue() const { return kBaseRenderQueue + depth; }
  int resetCacheCount() const { return resetCacheCount_; }
  // The materials found by the last ResetCache.
  int cachedMaterialCount() const { return cachedMaterials_; }

 private:
  int effId_ = -1;
  engine::Ref<EffectThing> effect_;
  std::function<void(EffectThing*)> loaded_;
  std::function<void()> playEnd_;
  int resetCacheCount_ = 0;
  int cachedMaterials_ = 0;
};
