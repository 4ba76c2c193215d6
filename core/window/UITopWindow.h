#pragma once
// A window of the top stack: as UIWindow, without a modal mask and without "UI_WINDOW_SHOW".
// winMask is never set by the stack; a mask the scripts set gets its depth and stays hidden.
#include "core/window/WindowModule.h"

class UITopWindow : public WindowModule {
 public:
  UITopWindow() = default;

  // Does nothing: top windows get no mask from the stack.
  void SetModel(bool value);
  void OnPress(bool pressed) override;
};
