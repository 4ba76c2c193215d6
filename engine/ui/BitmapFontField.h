#pragma once
// Template fields holding a bitmap font: the name of a loaded font, or the font inline.
#include "engine/runtime/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/BitmapFont.h"

namespace engine {

template <>
struct FieldCodec<BitmapFontPtr> {
  static nlohmann::json Save(const BitmapFontPtr& v, SaveContext&) {
    if (!v) return nullptr;
    if (BitmapFont::Find(v->name) == v) return v->name;
    return v->ToJson();
  }
  static void Load(BitmapFontPtr& v, const nlohmann::json& j, LoadContext&) {
    if (j.is_string()) {
      v = BitmapFont::Find(j.get<std::string>());
      if (!v) Debug::LogError("no bitmap font named " + j.get<std::string>());
    } else if (j.is_object()) {
      v = BitmapFont::FromJson(j);
    } else {
      v = nullptr;
    }
  }
};

}  // namespace engine
