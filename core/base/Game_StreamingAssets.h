/*
 * Holds the platform folder names as C strings; note that iPhone yields "iOS", not its own name.
 */
#pragma once
// Platform folder names of the package.

class Game_StreamingAssets {
 public:
  static constexpr const char* iPhone = "iOS";
  static constexpr const char* Android = "Android";
  static constexpr const char* WebGL = "WebGL";
  static constexpr const char* None = "None";
  static constexpr const char* CurrentPlatform = "CurrentPlatform";
};
