/*
 * Hooks the engine's label start so that labels with a text key take their text from the scripts,
 * and maps colour names to engine colours.
 */
#include "core/config/UIlabelHelper.h"

#include "core/config/LuaConfigHelp.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UILabel.h"

void UIlabelHelper::ForExpandStart(engine::UILabel* label) {
  if (!label || label->mMulLanguage.empty() || !engine::Application::isPlaying()) return;
  // The label's own text is the fallback, so it stays while the scripts define no text function.
  label->SetText(LuaConfigHelp::GetUIText(label->mMulLanguage, label->text()));
}

engine::Color UIlabelHelper::GetColorByEnum(LabelColor color) {
  switch (color) {
    case LabelColor::Color_LanSe:
      return engine::Color::blue();
    case LabelColor::Color_HongSe:
      return engine::Color::red();
    default:
      return engine::Color::white();
  }
}

void UIlabelHelper::InstallLabelStartHook() { engine::UILabel::onStart = &UIlabelHelper::ForExpandStart; }
