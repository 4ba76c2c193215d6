/*
 * Hands a panel's clipping to the materials of the renderers below the widget. LateUpdate leads
 * through the draw call to the static UpdateSubMaterials, which writes neutral values when the
 * panel does not clip. Otherwise it asks needUpdateMats whether anything changed, then writes one
 * clip level for the panel and one for each parent panel. _renderIdList and m_oldPos remember what
 * earlier checks saw.
 */
#include "ui/UIFilterDCWidget.h"

#include <cmath>

#include "engine/runtime/Debug.h"
#include "engine/ui/UIDrawCall.h"
#include "engine/ui/UIPanel.h"

namespace {
// Brings an angle difference into -180 to 180, so 340 becomes -20 and nearly equal rotations on
// either side of 0 compare as close.
float Wrap180(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}
}  // namespace

UIFilterDCWidget::UIFilterDCWidget() {
  _renderIdList.reserve(32);
  renderList.reserve(32);
}

void UIFilterDCWidget::Start() {
  // Keeps at least one queue reserved for the renderers.
  if (m_renderQLen <= 0) m_renderQLen = 1;
}

bool UIFilterDCWidget::needUpdateMats(std::vector<engine::Renderer*>*& renderers) {
  renderList.clear();
  for (auto* r : GetComponentsInChildren<engine::Renderer>()) renderList.push_back(r);
  renderers = &renderList;
  bool changed = renderList.size() != _renderIdList.size();
  // Ids are compared position by position, so a mere change of order also counts as a change.
  for (size_t i = 0; !changed && i < renderList.size(); ++i) changed = renderList[i]->GetInstanceID() != _renderIdList[i];
  // Returns before the position is stored, so the next check can still report a move.
  if (changed) {
    CopyRenderIds();
    return true;
  }
  engine::Vector3 p = transform()->position();
  if (p.x == m_oldPos.x && p.y == m_oldPos.y) return false;
  m_oldPos.x = p.x;
  m_oldPos.y = p.y;
  return true;
}

void UIFilterDCWidget::CopyRenderIds() {
  _renderIdList.clear();
  for (auto* r : renderList) _renderIdList.push_back(r->GetInstanceID());
}

void UIFilterDCWidget::UpdateSubMaterials() {
  if (!m_needClipChild) return;
  if (auto dc = drawCall()) UpdateSubMaterials(*dc, *this);
}

void UIFilterDCWidget::LateUpdate() { UpdateSubMaterials(); }

void UIFilterDCWidget::UpdateSubMaterials(engine::UIDrawCall& dc, UIFilterDCWidget& widget) {
  engine::UIPanel* panel = dc.panel.get();
  if (!panel) return;
  const int matrixId = engine::UIDrawCall::uiWorldToUIRootId();
  const engine::Matrix4x4 worldToLocal = panel->transform()->worldToLocalMatrix();
  // This branch does not go through needUpdateMats, so the neutral values are written on each
  // call.
  if (!panel->hasClipping()) {
    for (auto* r : widget.GetComponentsInChildren<engine::Renderer>()) {
      engine::MaterialPtr m = r->sharedMaterial();
      if (!m) continue;
      m->SetVector("_ClipRange0", engine::Vector4(0, 0, 0, 0));
      m->SetVector("_ClipArgs0", engine::Vector4(1000, 1000, 0, 0));
      m->SetMatrix(matrixId, worldToLocal);
      m->DisableKeyword("_USE_SCROLL_VIEW");
    }
    return;
  }
  std::vector<engine::Renderer*>* renderers = nullptr;
  if (!widget.needUpdateMats(renderers) || !renderers) return;
  const engine::Vector3 panelEuler = panel->transform()->rotation().eulerAngles();
  // Level 0 is the draw call's own panel, level 1 its parent, and so on upward.
  int level = 0;
  for (engine::UIPanel* current = panel; current; current = current->parentPanel(), ++level) {
    engine::Vector4 range = current->drawCallClipRange();
    engine::Vector2 soft = current->clipSoftness;
    float angle = 0;
    if (current != panel) {
      // Restates the parent's range relative to this panel: a range centre at x 50 with the panel
      // at 30 becomes 20.
      engine::Vector3 pos = panel->PositionIn(current);
      range.x -= pos.x;
      range.y -= pos.y;
      engine::Vector3 e = current->transform()->rotation().eulerAngles();
      engine::Vector3 d(Wrap180(e.x - panelEuler.x), Wrap180(e.y - panelEuler.y), Wrap180(e.z - panelEuler.z));
      if (std::fabs(d.x) > 0.001f || std::fabs(d.y) > 0.001f)
        engine::Debug::LogWarning("Panel can only be clipped properly if X and Y rotation is left at 0");
      angle = d.z;
    }
    for (auto* r : *renderers) {
      engine::MaterialPtr m = r->sharedMaterial();
      if (!m) continue;
      dc.SetClipping(level, range, soft, angle, m);
      // Matrix and keyword do not depend on the level, so one pass sets them.
      if (level == 0) {
        m->SetMatrix(matrixId, worldToLocal);
        m->EnableKeyword("_USE_SCROLL_VIEW");
      }
    }
  }
}
