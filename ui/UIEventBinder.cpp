/*
 * Awake hooks the listed objects that exist at that moment, so entries added to clickList later
 * are not forwarded.
 */
#include "ui/UIEventBinder.h"

#include "engine/ui/UIEventListener.h"

void UIEventBinder::Awake() {
  for (auto& r : clickList) {
    engine::GameObject* go = r.get();
    if (!go) continue;
    engine::UIEventListener::Get(go)->onClick.Set(this, [this](engine::GameObject* g) { OnClickHandler(g); });
    engine::UIEventListener::SetSoundUrl(go, engine::UIEventListener::DefaultSoundUrl);
  }
}

void UIEventBinder::OnClickHandler(engine::GameObject*) {
  // A binder that lists its own object would forward its own forward.
  if (forwarding_) return;
  forwarding_ = true;
  // The flag is cleared on an exception too; otherwise later clicks would be dropped.
  try {
    gameObject()->SendMessage("OnClick");
  } catch (...) {
    forwarding_ = false;
    throw;
  }
  forwarding_ = false;
}
