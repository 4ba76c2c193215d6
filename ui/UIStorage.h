#pragma once
// A view's storage of named parts for the scripts: records of a key and an engine object (an
// object or one of its components), as the view's template sets them.
//   "UIStorage": {"items": [{"key": "m_tipNode", "source": {"$ref": "node"}},
//                           {"key": "m_label", "source": {"$ref": "info", "component": "UILabel"}, "typeName": "UILabel"}]}
#include <map>
#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

class UIStorage : public engine::Component {
 public:
  struct UIStorageItem {
    std::string key;
    engine::Ref<engine::Object> source;
    // Informative only.
    std::string typeName;
  };

  std::vector<UIStorageItem> items;
  std::map<std::string, engine::Ref<engine::Object>> dicItems;
  bool isInit = false;

  // The object stored under key, or none. With the load log switch on, a missing key logs the
  // warning "UIStorage not found key  {0}".
  engine::Object* GetObject(const std::string& key);
  // The stored object when it is a scene object, or the object of a stored component.
  engine::GameObject* GetGameObject(const std::string& key);
  // table[key] = source for every record in order (missing sources as nil).
  void FillObjects(const engine::lua::LuaTable& table) const;
  // FillObjects of the object's storage into the table; nothing without one.
  static void FillTableAttr(const engine::lua::LuaTable& table, engine::GameObject* go);
  // The object from the table's field "gameObject"; without one an error
  // "lua脚本需要继承LuaBehaviour" is thrown.
  static void FillTableAttr(const engine::lua::LuaTable& table);

  void Awake() override;
  void OnDestroy() override;
};

namespace engine {
template <>
struct FieldCodec<std::vector<UIStorage::UIStorageItem>> {
  static nlohmann::json Save(const std::vector<UIStorage::UIStorageItem>& v, SaveContext& ctx);
  static void Load(std::vector<UIStorage::UIStorageItem>& v, const nlohmann::json& j, LoadContext& ctx);
};
}  // namespace engine
