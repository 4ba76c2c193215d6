#pragma once
// The clip frame of a soft-clipping panel: at its first frame, a sibling "Clip Panel" drawn 10
// units behind the panel with a mesh that fills the square of +-3000 around the panel's rectangle
// and leaves the rectangle open, so effects drawn with the frame's shader are cut at the panel's
// edges: its mesh filter holds the frame's 8 vertices and 24 indices. Destroyed with the component.
#include "engine/scene/GameObject.h"

class UIPanelEffectClip : public engine::Component {
 public:
  engine::Ref<engine::GameObject> m_goClipPanel;

  void Start() override;
  void OnDestroy() override;
};
