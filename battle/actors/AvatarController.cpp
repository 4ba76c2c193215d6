/*
 * Keeps the wanted depth in a field, so SetDepth works before the model is loaded; the load then
 * copies it to the widget along with the hero or monster settings.
 */
#include "battle/actors/AvatarController.h"

void AvatarController::SetDepth(int32_t value) {
  _depth = value;
  if (UIEffectWidget* w = depthWidget.get()) {
    w->depth = value;
    w->ResetCache();
  }
}

void AvatarController::OnLoadCompleted() {
  engine::GameObject* model = InstantiateModel();
  if (!model) return;
  UIEffectWidget* w = model->GetOrAddComponent<UIEffectWidget>();
  depthWidget = w;
  w->m_needBatch = false;
  w->depth = _depth;
  w->filterShadow = !_isHero;
  w->m_renderQLen = _isHero ? 2 : 1;
  if (!avatarMain) {
    LogNoPrefab();
    return;
  }
  // StartPlayer uses the skeleton player unchecked, hence the return above.
  StartPlayer();
  w->ResetCache();
}
