#pragma once
// The clip frame of a soft-clipping panel: at its first frame, a sibling "Clip Panel" drawn 10
// units behind the panel with a mesh that fills the square of +-3000 around the panel's rectangle
// and leaves the rectangle open, so effects drawn with the frame's shader are cut at the panel's
// edges. Destroyed with the component.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class UIPanelEffectClip : public engine::Component {
 public:
  // The geometry of the frame (vertices in the panel's local space, triangle indices).
  struct FrameMesh {
    std::vector<engine::Vector3> vertices;
    std::vector<int32_t> triangles;
  };

  engine::Ref<engine::GameObject> m_goClipPanel;
  const FrameMesh& mesh() const { return mesh_; }

  void Start() override;
  void OnDestroy() override;

 private:
  FrameMesh mesh_;
};
