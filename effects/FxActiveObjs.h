#pragma once
// Shows children of an effect inside time windows after each activation: an item's child is
// visible exactly while waitTime < time since enable < waitTime + lifeTime.
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

class FxActiveObj_Item {
 public:
  engine::Ref<engine::GameObject> obj;
  float waitTime = 0;
  float lifeTime = 0;
};

class FxActiveObjs : public engine::Component {
 public:
  std::vector<FxActiveObj_Item> items;
  float totalTime = 0;

  void OnEnable() override { totalTime = 0; }
  void LateUpdate() override;
};

template <>
struct engine::FieldCodec<std::vector<FxActiveObj_Item>> {
  static nlohmann::json Save(const std::vector<FxActiveObj_Item>& v, SaveContext& ctx);
  static void Load(std::vector<FxActiveObj_Item>& v, const nlohmann::json& j, LoadContext& ctx);
};
