// Registration of the toolkit's text-editing and picture components.
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UISpriteAnimation.h"
#include "engine/ui/UITexture.h"

namespace engine {

void RegisterTextComponents() {
  ComponentRegistry::Register<UIInput>("UIInput")
      .Field("label", &UIInput::label)
      .Field("characterLimit", &UIInput::characterLimit)
      .Field("submitOnUnselect", &UIInput::submitOnUnselect)
      .Field("hideInput", &UIInput::hideInput)
      .Property<std::string>("value", [](const UIInput& i) { return i.value(); },
                             [](UIInput& i, std::string v) { i.SetValue(v); });
  ComponentRegistry::Register<UITexture>("UITexture")
      .Field("width", &UIWidget::width)
      .Field("height", &UIWidget::height)
      .Field("depth", &UIWidget::depth)
      .Field("pivot", &UIWidget::pivot);
  ComponentRegistry::Register<UISpriteAnimation>("UISpriteAnimation")
      .Field("framesPerSecond", &UISpriteAnimation::framesPerSecond)
      .Field("loop", &UISpriteAnimation::loop)
      .Field("snap", &UISpriteAnimation::snap)
      .Property<std::string>("namePrefix", [](const UISpriteAnimation& a) { return a.namePrefix(); },
                             [](UISpriteAnimation& a, std::string v) { a.SetNamePrefix(v); });
}

}  // namespace engine
