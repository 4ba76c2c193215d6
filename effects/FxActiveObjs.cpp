/*
 * Switches each item's object on and off by the time since the component was enabled, and converts
 * the item list to and from JSON.
 */
#include "effects/FxActiveObjs.h"

#include "engine/runtime/Time.h"

void FxActiveObjs::LateUpdate() {
  totalTime += engine::Time::deltaTime();
  for (auto& item : items) {
    engine::GameObject* go = item.obj.get();
    if (!go) continue;
    // Both bounds are exclusive: with waitTime 0.5 and lifeTime 1, the object is hidden at 0.5,
    // visible at 1.0 and hidden again at 1.5.
    bool show = item.waitTime < totalTime && totalTime < item.waitTime + item.lifeTime;
    if (go->activeSelf() != show) go->SetActive(show);
  }
}

nlohmann::json engine::FieldCodec<std::vector<FxActiveObj_Item>>::Save(const std::vector<FxActiveObj_Item>& v,
                                                                         SaveContext& ctx) {
  nlohmann::json a = nlohmann::json::array();
  for (auto& i : v)
    a.push_back({{"obj", FieldCodec<Ref<GameObject>>::Save(i.obj, ctx)}, {"waitTime", i.waitTime}, {"lifeTime", i.lifeTime}});
  return a;
}

void engine::FieldCodec<std::vector<FxActiveObj_Item>>::Load(std::vector<FxActiveObj_Item>& v, const nlohmann::json& j,
                                                              LoadContext& ctx) {
  v.clear();
  if (!j.is_array()) return;
  // Anything but an array leaves the list empty; missing times load as 0, which gives an item that
  // is never shown.
  v.resize(j.size());
  for (size_t k = 0; k < j.size(); ++k) {
    v[k].waitTime = j[k].value("waitTime", 0.0f);
    v[k].lifeTime = j[k].value("lifeTime", 0.0f);
    if (j[k].contains("obj")) FieldCodec<Ref<GameObject>>::Load(v[k].obj, j[k]["obj"], ctx);
  }
}
