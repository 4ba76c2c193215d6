/*
 * Gives five engine render layers their text names; layers 9 to 11 are literals because GameLayer
 * has no constants for them.
 */
#include "core/base/LayerNames.h"

#include "core/base/GameLayer.h"
#include "engine/scene/LayerMask.h"

void LayerNames::Register() {
  engine::LayerMask::SetLayerName(GameLayer::UI_LAYER, LayerZuln);
  engine::LayerMask::SetLayerName(9, LayerMonster);
  engine::LayerMask::SetLayerName(10, LayerHeroBullet);
  engine::LayerMask::SetLayerName(11, LayerMonsterBullet);
  engine::LayerMask::SetLayerName(GameLayer::HIDE, LayerHide);
}
