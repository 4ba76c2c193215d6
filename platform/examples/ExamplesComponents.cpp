#include "platform/examples/ExamplesComponents.h"

#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/examples/Example_ItemList.h"
#include "platform/examples/FxTestPlay.h"
#include "platform/examples/SceneItem.h"
#include "platform/examples/TestCharacterLight.h"
#include "platform/examples/TestLightShadow.h"
#include "platform/examples/TestWrite.h"
#include "platform/examples/UIExample.h"

void RegisterPlatformExamplesComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<SceneItem>("SceneItem").Field("mapId", &SceneItem::mapId);
  ComponentRegistry::Register<FxTestPlay>("FxTestPlay");
  ComponentRegistry::Register<TestLightShadow>("TestLightShadow");
  ComponentRegistry::Register<TestCharacterLight>("TestCharacterLight")
      .Field("color", &TestCharacterLight::color)
      .Field("ambienceColor", &TestCharacterLight::ambienceColor);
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
