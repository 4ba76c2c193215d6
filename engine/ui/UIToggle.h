#pragma once
// The toolkit's toggle: an on/off state, its `activeSprite` shown while on, and a group in which
// at most one toggle is on (group 0: no group). A click flips it; every change runs `onChange`
// with `current` set to the toggle.
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIWidget.h"

namespace engine {

class UIToggle : public Component {
 public:
  UIToggle();

  int group = 0;
  Ref<UIWidget> activeSprite;
  bool startsActive = false;
  // Changes of the active sprite's alpha happen at once instead of through a tween.
  bool instantTween = false;
  // A click may switch off the last active toggle of a group.
  bool optionCanBeNone = false;
  std::vector<EventDelegate> onChange;

  // The toggle whose change list is running (null otherwise).
  static inline Current<UIToggle> current;
  // Enabled toggles on active objects.
  static std::vector<UIToggle*>& list();
  // The active toggle of a group; null when none.
  static UIToggle* GetActiveToggle(int group);

  bool value() const { return mIsActive; }
  void SetValue(bool v) { Set(v, true); }
  // Sets the state; switching one on switches the others of its group off. With notify the
  // change list runs when the state changed.
  void Set(bool state, bool notify = true);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClick();

 private:
  bool mIsActive = false;
};

}  // namespace engine
