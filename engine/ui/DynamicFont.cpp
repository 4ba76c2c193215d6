/*
 * Makes fonts for names found in a process-wide list, which is empty until SetOSInstalledFontNames
 * replaces it; the match is exact and a miss gives null.
 */
#include "engine/ui/DynamicFont.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<std::string>& installed() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

const std::vector<std::string>& DynamicFont::GetOSInstalledFontNames() { return installed(); }

void DynamicFont::SetOSInstalledFontNames(std::vector<std::string> names) { installed() = std::move(names); }

std::shared_ptr<DynamicFont> DynamicFont::CreateDynamicFontFromOSFont(const std::string& fontName, int fontSize) {
  const auto& names = installed();
  if (std::find(names.begin(), names.end(), fontName) == names.end()) return nullptr;
  auto font = std::make_shared<DynamicFont>();
  font->name = fontName;
  // A size of zero or less becomes 1, which keeps the advance derived from it positive.
  font->size = fontSize > 0 ? fontSize : 1;
  font->advance = static_cast<float>(font->size);
  return font;
}

}  // namespace engine
