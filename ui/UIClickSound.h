#pragma once
// The game's default click sound: its name and the bundle path that clickable objects get.
#include <string>

#include "engine/ui/UIEventListener.h"

class UIClickSound {
 public:
  static inline std::string defaultSoundUrl = engine::UIEventListener::kDefaultSoundName;
  static std::string DefaultSoundUrl() { return engine::UIEventListener::SoundUrlOfName(defaultSoundUrl); }
  // Changes the name; the listeners' default path follows.
  static void SetDefaultSoundUrl(const std::string& name);
  // Hands the path to the click listeners.
  static void Install();
};
