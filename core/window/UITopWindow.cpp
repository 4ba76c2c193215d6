#include "core/window/UITopWindow.h"

#include "core/window/TopUpCenter.h"
#include "core/window/WindowParts.h"

UITopWindow::UITopWindow() {
  DeclareMessage("OnPress", [this](const std::any& arg) {
    if (const bool* pressed = std::any_cast<bool>(&arg)) OnPress(*pressed);
  });
}

void UITopWindow::SetCanDrag(bool value) {
  _canDrag = value;
  windowparts::ApplyDrag(this, dragPanel, dragLooked_, _canDrag);
}

int UITopWindow::depth() const { return windowparts::ReadDepth(winPanel.get()); }

void UITopWindow::SetDepth(int value) { windowparts::WriteDepth(this, winPanel.get(), value); }

void UITopWindow::Awake() { winPanel = GetComponent<engine::UIPanel>(); }

void UITopWindow::Start() { windowparts::ApplyDrag(this, dragPanel, dragLooked_, _canDrag); }

void UITopWindow::OnEnable() { SetDepth(depth()); }

void UITopWindow::RegisterCloseEvent(engine::GameObject* closeButton) {
  engine::Ref<UITopWindow> self(this);
  windowparts::RegisterCloseEvent(this, closeButton, [self](engine::GameObject* go) {
    if (UITopWindow* w = self.get()) w->ClickCloseButton(go);
  });
}

void UITopWindow::ClickCloseButton(engine::GameObject*) { TriggerClose(); }

void UITopWindow::SetModel(bool) {}

void UITopWindow::OnPress(bool pressed) {
  if (pressed) TopUpCenter::DepthTopForTopWindow(this);
}
