#include "core/scene/CoreSceneBindings.h"

#include "core/base/GameScene.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/GameObject.h"

void RegisterCoreSceneBindings(engine::lua::State& state) {
  engine::lua::Class<GameScene>(state, "GameScene")
      .StaticProperty("instance", [] { return GameScene::instance(); })
      .Property("isBusy", +[](GameScene& g) { return g.isBusy; })
      .Method("AddContainerToLayer", &GameScene::AddContainerToLayer);
}
