/*
 * Keeps one process-wide table of layer names, filled with the built-in ones on first use, which
 * the lookups, renames and mask building share without a lock.
 */
#include "engine/scene/LayerMask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount> BuiltinNames() {
  std::array<std::string, LayerMask::kLayerCount> n{};
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  return n;
}
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> n = BuiltinNames();
  return n;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed layers hold empty strings, so without this check an empty name would find layer 3.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer < 0 || layer >= kLayerCount) return;
  auto& n = Names();
  // Clearing the name elsewhere first keeps names unique, so the first match in NameToLayer is the
  // only one.
  if (!name.empty())
    for (auto& other : n)
      if (other == name) other.clear();
  n[layer] = name;
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
  int mask = 0;
  // "Default", "Water" and "UI" give 1 | 16 | 32 = 49.
  for (auto& name : names)
    if (int l = NameToLayer(name); l >= 0) mask |= 1 << l;
  return mask;
}

void LayerMask::ResetNames() { Names() = BuiltinNames(); }

}  // namespace engine
