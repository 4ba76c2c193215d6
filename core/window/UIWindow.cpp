/*
 * Adds the script notice, the modal mask and raising on press to a pop-up window.
 */
#include "core/window/UIWindow.h"

#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/window/PopUpCenter.h"
#include "engine/lua/BoxedValue.h"
#include "ui/UITools.h"

void UIWindow::TriggerShow(const std::any& data) {
  Module::TriggerShow(data);
  // Sent last, so the base class has handled the show before scripts hear of it.
  LuaFacade::SendNotification(NoticeConst::UI_WINDOW_SHOW, engine::lua::Box(this));
}

void UIWindow::SetModel(bool value) {
  if (value) {
    // A repeated true keeps the mask already there, so masks do not pile up.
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
