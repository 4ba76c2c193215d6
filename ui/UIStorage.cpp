/*
 * Keeps a view's parts in the items list and answers by key from dicItems, a map built from that
 * list on the first lookup. GetGameObject rests on GetObject, while the FillTableAttr overloads
 * lead to FillObjects, which reads the list itself and needs no map. The codec at the end saves
 * and loads the list; a component reference is stored as its owner plus a registered type name and
 * is resolved in a deferred step.
 */
#include "ui/UIStorage.h"

#include <stdexcept>

#include "core/base/LogEnableVars.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"

engine::Object* UIStorage::GetObject(const std::string& key) {
  // Built once: records added to items after the first lookup are not found here. Empty sources
  // are skipped, and of two records with one key the later one wins.
  if (!isInit) {
    isInit = true;
    for (const auto& item : items)
      if (item.source) dicItems[item.key] = item.source;
  }
  auto it = dicItems.find(key);
  if (it != dicItems.end()) return it->second.get();
  if (LogEnableVars::enableLoadLog) engine::Debug::LogWarning("UIStorage not found key  " + key);
  return nullptr;
}

engine::GameObject* UIStorage::GetGameObject(const std::string& key) {
  // A missing key gives null, on which both casts fail, so the result is null as well.
  engine::Object* o = GetObject(key);
  if (auto* go = dynamic_cast<engine::GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<engine::Component*>(o)) return c->gameObject();
  return nullptr;
}

void UIStorage::FillObjects(const engine::lua::LuaTable& table) const {
  // Unlike in the map, a later record with an empty source overwrites an earlier one with the same
  // key.
  for (const auto& item : items) table.Set(item.key, item.source.get());
}

void UIStorage::FillTableAttr(const engine::lua::LuaTable& table, engine::GameObject* go) {
  if (!go) return;
  if (UIStorage* s = go->GetComponent<UIStorage>()) s->FillObjects(table);
}

void UIStorage::FillTableAttr(const engine::lua::LuaTable& table) {
  auto* go = table.Get<engine::GameObject*>("gameObject");
  if (!go) throw std::runtime_error("lua脚本需要继承LuaBehaviour");
  FillTableAttr(table, go);
}

// The storage takes no per-frame callback.
void UIStorage::Awake() { SetEnabled(false); }

void UIStorage::OnDestroy() {
  items.clear();
  dicItems.clear();
}

namespace engine {

nlohmann::json FieldCodec<std::vector<UIStorage::UIStorageItem>>::Save(const std::vector<UIStorage::UIStorageItem>& v,
                                                                       SaveContext& ctx) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& item : v) {
    nlohmann::json j = {{"key", item.key}, {"typeName", item.typeName}};
    Object* o = item.source.get();
    if (auto* c = dynamic_cast<Component*>(o)) {
      j["source"] = ctx.RefTo(c->gameObject());
      // Without a registered type or an object reference no component name is written, and Load
      // then takes the object itself.
      if (const ComponentType* t = ComponentRegistry::FindFor(*c); t && j["source"].is_object()) j["source"]["component"] = t->name;
    } else {
      j["source"] = ctx.RefTo(dynamic_cast<GameObject*>(o));
    }
    a.push_back(std::move(j));
  }
  return a;
}

void FieldCodec<std::vector<UIStorage::UIStorageItem>>::Load(std::vector<UIStorage::UIStorageItem>& v,
                                                             const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_array()) throw std::runtime_error("expected an array of storage items");
  // Sized in full before the loop, because the deferred steps keep pointers into v; resizing v
  // before they run would leave those pointers dangling.
  v.assign(j.size(), {});
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    if (!e.is_object()) throw std::runtime_error("expected a storage item object");
    v[i].key = e.value("key", std::string());
    v[i].typeName = e.value("typeName", std::string());
    auto it = e.find("source");
    if (it == e.end() || it->is_null()) continue;
    nlohmann::json src = *it;
    std::string component = src.is_object() ? src.value("component", std::string()) : std::string();
    Ref<Object>* target = &v[i].source;
    ctx.Defer([target, src, component, &ctx] {
      GameObject* g = ctx.Resolve(src);
      if (!g || component.empty()) {
        *target = Ref<Object>(g);
        return;
      }
      Component* found = nullptr;
      for (auto& c : g->components()) {
        const ComponentType* t = ComponentRegistry::FindFor(*c);
        if (t && t->name == component) {
          found = c.get();
          break;
        }
      }
      *target = Ref<Object>(found);
    });
  }
}

}  // namespace engine
