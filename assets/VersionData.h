#pragma once
// A version description with a force-update tip, install page and roots; nothing reads it.
#include <cstdint>
#include <string>

struct VersionData {
  std::string forceTips;
  std::string packageUrl;
  std::string remoteResUrl;
  std::string lanResUrl;
  int32_t updateType = 0;
};
