#pragma once
// The game's default click sound: its name and the bundle path that clickable objects get.
#include <string>

class UIClickSound {
 public:
  static inline std::string defaultSoundUrl = "tongyongyinxiao";
  static std::string DefaultSoundUrl() { return "Sound/Effect/" + defaultSoundUrl + ".tavno3d"; }
  // Changes the name; the listeners' default path follows.
  static void SetDefaultSoundUrl(const std::string& name);
  // Hands the path to the click listeners.
  static void Install();
};
