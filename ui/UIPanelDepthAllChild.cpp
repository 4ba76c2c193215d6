/*
 * Start applies depth once and then disables itself; without a container it works from its own
 * transform.
 */
#include "ui/UIPanelDepthAllChild.h"

#include "ui/UITools.h"

void UIPanelDepthAllChild::ChangeDepth(engine::Transform* transform, int depth) {
  UITools::ChangeDepth(transform, depth);
}

void UIPanelDepthAllChild::Start() {
  ChangeDepth(container ? container.get() : transform(), depth);
  SetEnabled(false);
}
