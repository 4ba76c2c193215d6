#pragma once
// A widget without geometry that stands, in its panel's draw order, for the 3D renderers below it:
// its draw call reserves m_renderQLen consecutive render queues (shared with an immediately
// preceding filter widget when m_needBatch), and while m_needClipChild is set it hands the panel's
// clipping to the renderers' shared materials after each frame's updates.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/UIWidget.h"

class UIFilterDCWidget : public engine::UIWidget {
 public:
  int32_t m_renderQLen = 5;
  bool m_needBatch = true;
  bool m_needClipChild = false;
  engine::Vector3 m_oldPos{1000, 1000, 1000};
  std::vector<int32_t> _renderIdList;
  // Shared scratch list of the change check, valid until the next check.
  static inline std::vector<engine::Renderer*> renderList;

  UIFilterDCWidget();

  // Fills renderList with the active renderers below and hands it out; true when the renderers
  // changed or the widget moved in x or y since the last refresh.
  virtual bool needUpdateMats(std::vector<engine::Renderer*>*& renderers);
  void CopyRenderIds();
  // With m_needClipChild and a draw call: the draw call's clipping handed to the renderers below.
  void UpdateSubMaterials();

  void Start() override;
  // The after-frame operation (after each frame's updates).
  void LateUpdate() override;

  bool reservesRenderQueues() const override { return true; }
  int reservedRenderQueues() const override { return m_renderQLen; }
  bool batchesReservation() const override { return m_needBatch; }

  // The draw call's material refresh for a filter widget (the toolkit's UpdateSubMaterials).
  static void UpdateSubMaterials(engine::UIDrawCall& dc, UIFilterDCWidget& widget);
};
