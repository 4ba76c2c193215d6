#pragma once
// A window of the pop-up stack: its root panel gives its depth, its id is its key on the stack,
// the user may drag it, a modal mask may sit behind it, its close button closes it and a press
// brings it to the top of the stack.
#include <any>

#include "core/window/WindowModule.h"

class UIWindow : public WindowModule {
 public:
  UIWindow() = default;

  // Module.TriggerShow, then "UI_WINDOW_SHOW" to the scripts with the window.
  void TriggerShow(const std::any& data) override;

  // true: a mask from "UI/UIMask" beside the window, under the window's parent; false: no mask.
  void SetModel(bool value);
  void OnPress(bool pressed) override;
};
