/*
 * Finds sprites by linear scan, so the first of equal names wins; a returned pointer dies when
 * `spriteList` reallocates.
 */
#include "engine/ui/UIAtlas.h"

namespace engine {

const UIAtlas::Sprite* UIAtlas::GetSprite(const std::string& name) const {
  for (auto& s : spriteList)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> UIAtlas::GetListOfSprites() const {
  std::vector<std::string> out;
  out.reserve(spriteList.size());
  for (auto& s : spriteList) out.push_back(s.name);
  return out;
}

}  // namespace engine
