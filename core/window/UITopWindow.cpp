/*
 * A press raises the window within TopUpCenter's stack; a release does nothing.
 */
#include "core/window/UITopWindow.h"

#include "core/window/TopUpCenter.h"

void UITopWindow::SetModel(bool) {}

void UITopWindow::OnPress(bool pressed) {
  if (pressed) TopUpCenter::DepthTopForTopWindow(this);
}
