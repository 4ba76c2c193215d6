// Registration of the toolkit's text-editing components (the pictures are in ToolkitComponents).
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIInput.h"

namespace engine {

void RegisterTextComponents() {
  ComponentRegistry::Register<UIInput>("UIInput")
      .Field("label", &UIInput::label)
      .Field("characterLimit", &UIInput::characterLimit)
      .Field("submitOnUnselect", &UIInput::submitOnUnselect)
      .Field("hideInput", &UIInput::hideInput)
      .Property<std::string>("value", [](const UIInput& i) { return i.value(); },
                             [](UIInput& i, std::string v) { i.SetValue(v); });
}

}  // namespace engine
