/*
 * Builds a flat ring mesh from the panel's local corners and hangs it on a new object beside the
 * panel. Start leaves m_goClipPanel empty when it finds no soft-clipping panel. OnDestroy uses
 * that to tell whether there is a frame to remove.
 */
#include "effects/UIPanelEffectClip.h"

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIPanel.h"
#include "ui/UITools.h"

void UIPanelEffectClip::Start() {
  engine::UIPanel* panel = gameObject()->GetComponent<engine::UIPanel>();
  if (!panel || panel->clipping != engine::UIPanel::Clipping::SoftClip) return;
  engine::Vector3 corners[4];
  panel->GetLocalCorners(corners);
  std::vector<engine::Vector3> vertices = {{-3000, -3000, 0}, {-3000, 3000, 0}, {3000, 3000, 0}, {3000, -3000, 0}};
  for (const engine::Vector3& c : corners) vertices.push_back({c.x, c.y, 0});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::move(vertices));
  // Outer corners are 0 to 3 and panel corners 4 to 7; corner i is joined to i + 4, so both sets
  // must run in the same order. Each side takes two triangles, the left one 0, 1, 5 and 0, 5, 4.
  mesh->SetTriangles({0, 1, 5, 1, 2, 5, 5, 2, 6, 2, 3, 6, 6, 3, 7, 3, 0, 7, 7, 0, 4, 0, 5, 4});
  engine::GameObject* go = engine::GameObject::Create("Clip Panel");
  go->transform()->SetParent(transform()->parent(), false);
  go->transform()->localPosition = transform()->localPosition + engine::Vector3(0, 0, 10);
  go->transform()->localScale = engine::Vector3::one();
  go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("GameUI/UIEffectClip")));
  UITools::ChangeAllLayer(go->transform(), gameObject()->layer);
  m_goClipPanel = engine::Ref<engine::GameObject>(go);
}

void UIPanelEffectClip::OnDestroy() {
  // The frame is a sibling, not a child, so it has to be destroyed explicitly.
  if (m_goClipPanel) engine::Destroy(m_goClipPanel.get());
}
