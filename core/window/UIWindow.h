#pragma once
// A window of the pop-up stack: its root panel gives its depth, its id is its key on the stack,
// the user may drag it, a modal mask may sit behind it, its close button closes it and a press
// brings it to the top of the stack.
#include <any>
#include <string>

#include "core/module/Module.h"
#include "engine/ui/UIPanel.h"
#include "ui/UIDragPanel.h"

class UIWindow : public Module {
 public:
  UIWindow();

  engine::Ref<engine::UIPanel> winPanel;
  engine::Ref<engine::GameObject> winMask;
  std::string winId;
  bool _canDrag = false;
  engine::Ref<UIDragPanel> dragPanel;

  bool canDrag() const { return _canDrag; }
  void SetCanDrag(bool value);
  int depth() const;
  void SetDepth(int value);

  // Module.TriggerShow, then "UI_WINDOW_SHOW" to the scripts with the window.
  void TriggerShow(const std::any& data) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void RegisterCloseEvent(engine::GameObject* closeButton);
  void ClickCloseButton(engine::GameObject* go);
  // true: a mask from "UI/UIMask" beside the window, under the window's parent; false: no mask.
  void SetModel(bool value);
  void OnPress(bool pressed);

 private:
  bool dragLooked_ = false;
};
