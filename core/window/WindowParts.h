#pragma once
// What UIWindow and UITopWindow share: the depth of the root panel, the drag switch and the close
// button hook.
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIPanel.h"
#include "ui/UIDragPanel.h"

namespace windowparts {

// The panel's starting render queue when it starts at a given queue, otherwise its depth.
int ReadDepth(const engine::UIPanel* panel);
// Re-bases every panel under the window on value, unless the root panel's starting queue and its
// depth already equal it.
void WriteDepth(engine::Component* window, const engine::UIPanel* panel, int value);
// Looks the drag component up once; when there is one, enables it exactly when canDrag is true.
void ApplyDrag(engine::Component* window, engine::Ref<UIDragPanel>& dragPanel, bool& looked, bool canDrag);
// Hooks click on the button's click listener exactly once (tagged by the window) and gives the
// button the default click sound.
void RegisterCloseEvent(engine::Component* window, engine::GameObject* closeButton,
                        std::function<void(engine::GameObject*)> click);

}  // namespace windowparts
