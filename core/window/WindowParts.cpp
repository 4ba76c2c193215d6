/*
 * Depth, drag and close-button steps that store nothing themselves: the caller passes in the
 * panel, the cached drag reference and its looked flag, and keeps them between calls.
 */
#include "core/window/WindowParts.h"

#include "engine/ui/UIEventListener.h"
#include "ui/UITools.h"

namespace windowparts {

int ReadDepth(const engine::UIPanel* panel) {
  if (!panel) return 0;
  return panel->renderQueue == engine::UIPanel::RenderQueue::StartAt ? panel->startingRenderQueue : panel->depth;
}

void WriteDepth(engine::Component* window, const engine::UIPanel* panel, int value) {
  // Both numbers must match before the walk is skipped: with a starting queue of 3000 and a depth
  // of 10, writing 10 still re-bases the panels.
  if (panel && panel->startingRenderQueue == value && panel->depth == value) return;
  UITools::ChangeDepth(window->transform(), value);
}

void ApplyDrag(engine::Component* window, engine::Ref<UIDragPanel>& dragPanel, bool& looked, bool canDrag) {
  if (!looked) {
    looked = true;
    dragPanel = window->GetComponent<UIDragPanel>();
  }
  if (UIDragPanel* drag = dragPanel.get()) drag->SetEnabled(canDrag);
}

void RegisterCloseEvent(engine::Component* window, engine::GameObject* closeButton,
                        std::function<void(engine::GameObject*)> click) {
  if (!closeButton) return;
  engine::UIEventListener* listener = engine::UIEventListener::Get(closeButton);
  // Taking off the window's earlier hook first keeps a second registration from running the click
  // twice.
  listener->onClick.Remove(window);
  listener->onClick.Add(window, std::move(click), window);
  engine::UIEventListener::SetSoundUrl(closeButton, engine::UIEventListener::DefaultSoundUrl);
}

}  // namespace windowparts
