#pragma once
// A bitmap font: a named table font (UIFont.h) as an asset. Its JSON form (the "font" asset kind of
// bundles, and inline in templates where a field holds a font):
//   {"name": "RedNumber", "size": 32, "advance": 18, "advances": {"-": 10}, "symbols": {":)": 32}}
// A field naming a font by text takes the loaded font of that name (Find).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/UIFont.h"

namespace engine {

class BitmapFont : public Object, public UIFont {
 public:
  std::string name;

  // Throws std::runtime_error on a malformed description.
  static std::shared_ptr<BitmapFont> FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;

  // Loaded fonts by name: the newest live one, none when there is none.
  static std::shared_ptr<BitmapFont> Find(const std::string& fontName);
  static void Publish(const std::shared_ptr<BitmapFont>& font);
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

}  // namespace engine
