#pragma once
// Scenery that can take another material while it hides what stands behind it; its trigger box
// marks where.
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

class SceneTransparentOcclusion : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> m_meshRender;
  engine::Ref<engine::BoxCollider> m_boxCollider;
  engine::Ref<engine::GameObject> m_trigerObject;

  void Start() override;
  void SetMat(const engine::MaterialPtr& mat);
  bool CanBeSet() const { return static_cast<bool>(m_meshRender); }
  engine::GameObject* TriggerObject() const { return m_trigerObject ? m_trigerObject.get() : gameObject(); }
};
