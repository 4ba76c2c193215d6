#pragma once
// A window of the top stack: as UIWindow, without a modal mask and without "UI_WINDOW_SHOW".
#include <string>

#include "core/module/Module.h"
#include "engine/ui/UIPanel.h"
#include "ui/UIDragPanel.h"

class UITopWindow : public Module {
 public:
  UITopWindow();

  engine::Ref<engine::UIPanel> winPanel;
  // Never set by the stack; a mask the scripts set gets its depth and stays hidden.
  engine::Ref<engine::GameObject> winMask;
  std::string winId;
  bool _canDrag = false;
  engine::Ref<UIDragPanel> dragPanel;

  bool canDrag() const { return _canDrag; }
  void SetCanDrag(bool value);
  int depth() const;
  void SetDepth(int value);

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void RegisterCloseEvent(engine::GameObject* closeButton);
  void ClickCloseButton(engine::GameObject* go);
  // Does nothing: top windows get no mask from the stack.
  void SetModel(bool value);
  void OnPress(bool pressed);

 private:
  bool dragLooked_ = false;
};
