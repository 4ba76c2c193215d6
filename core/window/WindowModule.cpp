/*
 * Gives both window kinds their shared panel, drag and close handling, mostly through the
 * windowparts helpers. Awake finds the root panel that the depth methods use, Start applies the
 * drag setting, and OnEnable writes the depth again each time the window is enabled.
 */
#include "core/window/WindowModule.h"

#include <any>

#include "core/window/WindowParts.h"

WindowModule::WindowModule() {
  // One static table serves all instances. OnPress is virtual, so the derived window's version
  // runs; an argument that is not a bool is ignored.
  static const engine::MessageTable messages{
      {"OnPress",
       [](engine::Component* self, const std::any& arg) {
         if (const bool* pressed = std::any_cast<bool>(&arg)) static_cast<WindowModule*>(self)->OnPress(*pressed);
       }},
  };
  UseMessages(messages);
}

void WindowModule::SetCanDrag(bool value) {
  _canDrag = value;
  // Applied at once for changes after Start; a value set earlier is applied again there.
  windowparts::ApplyDrag(this, dragPanel, dragLooked_, _canDrag);
}

int WindowModule::depth() const { return windowparts::ReadDepth(winPanel.get()); }

void WindowModule::SetDepth(int value) { windowparts::WriteDepth(this, winPanel.get(), value); }

void WindowModule::Awake() { winPanel = GetComponent<engine::UIPanel>(); }

void WindowModule::Start() { windowparts::ApplyDrag(this, dragPanel, dragLooked_, _canDrag); }

// Re-bases the panels under the window on the root panel's current depth (not its starting render
// queue, which the depth read gives in start-at mode).
void WindowModule::OnEnable() { SetDepth(winPanel ? winPanel->depth : depth()); }

void WindowModule::RegisterCloseEvent(engine::GameObject* closeButton) {
  // The button's handler may outlive the window, so it checks this reference before the call.
  engine::Ref<WindowModule> self(this);
  windowparts::RegisterCloseEvent(this, closeButton, [self](engine::GameObject* go) {
    if (WindowModule* w = self.get()) w->ClickCloseButton(go);
  });
}

void WindowModule::ClickCloseButton(engine::GameObject*) { TriggerClose(); }
