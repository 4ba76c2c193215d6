/*
 * Connects the example components to the names and fields used in stored scenes and templates. The
 * two FieldCodec specialisations convert the effect player's items to and from JSON, and the
 * "items" registration further down relies on them, so they must be declared before it. The
 * registered strings are part of the stored format: renaming one cuts existing documents off from
 * the class or field.
 */
#include "platform/examples/ExamplesComponents.h"

#include <stdexcept>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/examples/Example_ItemList.h"
#include "platform/examples/FxTestPlay.h"
#include "platform/examples/SceneItem.h"
#include "platform/examples/TestCharacterLight.h"
#include "platform/examples/TestLightShadow.h"
#include "platform/examples/TestWrite.h"
#include "platform/examples/UIExample.h"

// The effect player's items in a scene or template: [{"prefab": {"$ref": id}, "startTime": s}, ...].
namespace engine {
template <>
struct FieldCodec<FxTestPlay::FxTestPlayItem> {
  using Item = FxTestPlay::FxTestPlayItem;
  static nlohmann::json Save(const Item& v, SaveContext& ctx) {
    // Each inner pair starts with a string, so the braces build a JSON object, not an array.
    return {{"prefab", FieldCodec<Ref<GameObject>>::Save(v.prefab, ctx)}, {"startTime", v.startTime}};
  }
  static void Load(Item& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) throw std::runtime_error("expected an effect item object");
    // A missing startTime gives 0, so the effect is due at once; a value that is not a number
    // throws.
    v.startTime = j.value("startTime", 0.0f);
    FieldCodec<Ref<GameObject>>::Load(v.prefab, j.contains("prefab") ? j.at("prefab") : nlohmann::json(), ctx);
  }
};
template <>
struct FieldCodec<std::vector<FxTestPlay::FxTestPlayItem>> {
  using Item = FxTestPlay::FxTestPlayItem;
  static nlohmann::json Save(const std::vector<Item>& v, SaveContext& ctx) {
    // Made an array explicitly: a default json value is null, so an empty list would be saved as
    // null and rejected by Load.
    nlohmann::json a = nlohmann::json::array();
    for (const Item& item : v) a.push_back(FieldCodec<Item>::Save(item, ctx));
    return a;
  }
  // The items are sized first: their references resolve into them once the document is built.
  static void Load(std::vector<Item>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) throw std::runtime_error("expected an array of effect items");
    // Replaces whatever the vector held, so loading twice does not append.
    v.assign(j.size(), Item{});
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<Item>::Load(v[i], j[i], ctx);
  }
};
}  // namespace engine

void RegisterPlatformExamplesComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<SceneItem>("SceneItem").Field("mapId", &SceneItem::mapId);
  ComponentRegistry::Register<FxTestPlay>("FxTestPlay").Field("items", &FxTestPlay::items);
  ComponentRegistry::Register<TestLightShadow>("TestLightShadow");
  ComponentRegistry::Register<TestCharacterLight>("TestCharacterLight")
      .Field("color", &TestCharacterLight::color)
      .Field("ambienceColor", &TestCharacterLight::ambienceColor);
  // root and __index are inherited, not declared in Example_ItemList, and are registered here
  // beside its own two fields.
  ComponentRegistry::Register<Example_ItemList>("Example_ItemList")
      .Field("root", &Example_ItemList::root)
      .Field("__index", &Example_ItemList::__index)
      .Field("selectObj", &Example_ItemList::selectObj)
      .Field("lable", &Example_ItemList::lable);
  ComponentRegistry::Register<UIExample>("UIExample")
      .Field("uiList", &UIExample::uiList)
      .Field("tabPanel", &UIExample::tabPanel)
      .Field("lblMultiLanguage", &UIExample::lblMultiLanguage)
      .Field("treeView", &UIExample::treeView);
#ifdef CLIENT_EXAMPLE_TEST_TOOLS
  ComponentRegistry::Register<TestWrite>("TestWrite");
#endif
}
