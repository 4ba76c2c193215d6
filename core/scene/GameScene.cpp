#include "core/base/GameScene.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

void GameScene::AddContainerToLayer(int layerId, engine::GameObject* obj) {
  if (!obj) return;
  auto& list = dicLayerContainer[layerId];
  if (std::any_of(list.begin(), list.end(), [obj](const engine::Ref<engine::GameObject>& c) { return c.get() == obj; }))
    return;
  list.push_back(obj);
}
