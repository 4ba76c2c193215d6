#pragma once
// Tabs: the toggles under rootToggle select the pages under rootContent, one at a time, in one
// toggle group of their own.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/CurrentScope.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIToggle.h"

class UITabPanel : public engine::Component {
 public:
  engine::Ref<engine::Transform> rootToggle;
  engine::Ref<engine::Transform> rootContent;
  std::vector<engine::Ref<engine::UIToggle>> tabButtons;
  std::vector<engine::Ref<engine::GameObject>> contents;
  std::vector<engine::EventDelegate> onChange;
  bool isInit = false;

  // The panel whose onChange is running (null otherwise).
  static inline engine::Current<UITabPanel> current;

  // Collects the tabs and pages, gives the tabs a new group and listens to them; once.
  void Init();
  int selectedIndex() const { return _selectedIndex; }
  void SetSelectedIndex(int value);

  void Awake() override;

 private:
  void OnToggleChange();
  void ShowPage(int index);
  int _selectedIndex = -1;
};
