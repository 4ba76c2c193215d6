#pragma once
// Fills translated texts into interface labels.
#include "engine/scene/Color.h"
#include "platform/LabelColor.h"

namespace engine {
class UILabel;
}

class UIlabelHelper {
 public:
  // Called by every label when it starts: with a text key (mMulLanguage) and the application
  // playing, the label's text becomes LuaConfigHelp::GetUIText(key, its current text).
  static void ForExpandStart(engine::UILabel* label);
  // Color_LanSe: blue; Color_HongSe: red; every other colour: white.
  static engine::Color GetColorByEnum(LabelColor color);
  // Makes every label's start call ForExpandStart.
  static void InstallLabelStartHook();
};
