/*
 * Rebuilds the path on each SetDefaultSoundUrl call, since listeners take a path, not the name.
 */
#include "ui/UIClickSound.h"

#include "engine/ui/UIEventListener.h"

void UIClickSound::SetDefaultSoundUrl(const std::string& name) {
  defaultSoundUrl = name;
  Install();
}

void UIClickSound::Install() { engine::UIEventListener::DefaultSoundUrl = DefaultSoundUrl(); }
