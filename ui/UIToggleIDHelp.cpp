/*
 * Maps each old group number to one fresh id while walking the toggles once, so toggles that
 * shared a group still share one.
 */
#include "ui/UIToggleIDHelp.h"

void UIToggleIDHelp::Awake() {
  if (isInit) return;
  isInit = true;
  if (!targetTrans) targetTrans = transform();
  helpList = targetTrans->GetComponentsInChildren<engine::UIToggle>(true);
  for (engine::UIToggle* t : helpList) {
    // Group 0 keeps its number and uses up no id.
    if (t->group == 0) continue;
    auto it = ids.find(t->group);
    if (it == ids.end()) it = ids.emplace(t->group, NewId()).first;
    t->group = it->second;
  }
  ids.clear();
  helpList.clear();
  SetEnabled(false);
}
