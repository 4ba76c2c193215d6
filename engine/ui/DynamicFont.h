#pragma once
// A dynamic font made from a font installed on the system. Headless: it measures like a table
// font whose every character advances by the font's size. The installed font names are a list the
// host or a test sets; empty by default.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UIFont.h"

namespace engine {

class DynamicFont : public UIFont {
 public:
  std::string name;

  static const std::vector<std::string>& GetOSInstalledFontNames();
  static void SetOSInstalledFontNames(std::vector<std::string> names);
  // A dynamic font of the system font `fontName` at `fontSize`; null when no such font is installed.
  static std::shared_ptr<DynamicFont> CreateDynamicFontFromOSFont(const std::string& fontName, int fontSize);
};

}  // namespace engine
