#pragma once
// What UIWindow and UITopWindow share: the root panel that gives the depth, the id on the stack,
// the drag switch, the mask slot and the close button hook; a press message goes to OnPress.
#include <string>

#include "core/module/Module.h"
#include "engine/ui/UIPanel.h"
#include "ui/UIDragPanel.h"

class WindowModule : public Module {
 public:
  engine::Ref<engine::UIPanel> winPanel;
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
  virtual void OnPress(bool pressed) = 0;

 protected:
  WindowModule();

 private:
  bool dragLooked_ = false;
};
