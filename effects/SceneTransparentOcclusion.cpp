/*
 * Finds the object's mesh renderer, turns its box collider into a trigger, and lets callers
 * replace the shared material.
 */
#include "effects/SceneTransparentOcclusion.h"

void SceneTransparentOcclusion::Start() {
  if (!m_trigerObject) m_trigerObject = gameObject();
  m_meshRender = gameObject()->GetComponent<engine::MeshRenderer>();
  // Without a mesh renderer the box is left alone and SetMat does nothing.
  if (!m_meshRender) return;
  m_boxCollider = gameObject()->GetComponent<engine::BoxCollider>();
  if (m_boxCollider) m_boxCollider->isTrigger = true;
}

void SceneTransparentOcclusion::SetMat(const engine::MaterialPtr& mat) {
  if (!m_meshRender || !mat) return;
  m_meshRender->SetSharedMaterial(mat);
}
