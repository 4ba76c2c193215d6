#include "core/window/UIWindow.h"

#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/window/PopUpCenter.h"
#include "core/window/WindowParts.h"
#include "engine/lua/BoxedValue.h"
#include "ui/UITools.h"

UIWindow::UIWindow() {
  DeclareMessage("OnPress", [this](const std::any& arg) {
    if (const bool* pressed = std::any_cast<bool>(&arg)) OnPress(*pressed);
  });
}

void UIWindow::SetCanDrag(bool value) {
  _canDrag = value;
  windowparts::ApplyDrag(this, dragPanel, dragLooked_, _canDrag);
}

int UIWindow::depth() const { return windowparts::ReadDepth(winPanel.get()); }

void UIWindow::SetDepth(int value) { windowparts::WriteDepth(this, winPanel.get(), value); }

void UIWindow::TriggerShow(const std::any& data) {
  Module::TriggerShow(data);
  LuaFacade::SendNotification(NoticeConst::UI_WINDOW_SHOW, engine::lua::Box(this));
}

void UIWindow::Awake() { winPanel = GetComponent<engine::UIPanel>(); }

void UIWindow::Start() { windowparts::ApplyDrag(this, dragPanel, dragLooked_, _canDrag); }

void UIWindow::OnEnable() { SetDepth(depth()); }

void UIWindow::RegisterCloseEvent(engine::GameObject* closeButton) {
  engine::Ref<UIWindow> self(this);
  windowparts::RegisterCloseEvent(this, closeButton, [self](engine::GameObject* go) {
    if (UIWindow* w = self.get()) w->ClickCloseButton(go);
  });
}

void UIWindow::ClickCloseButton(engine::GameObject*) { TriggerClose(); }

void UIWindow::SetModel(bool value) {
  if (value) {
    if (!winMask) {
      engine::Transform* parent = transform()->parent();
      winMask = UITools::LoadWinMask(parent ? parent->gameObject() : nullptr);
    }
  } else if (engine::GameObject* mask = winMask.get()) {
    mask->SetActive(false);
    engine::Destroy(mask);
    winMask.reset();
  }
}

void UIWindow::OnPress(bool pressed) {
  if (pressed) PopUpCenter::DepthTopForWindow(this);
}
