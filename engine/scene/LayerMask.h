#pragma once
// Layers by name: 32 numbered layers, a few named by the engine (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"), the others named by the application at start-up.
// Masks are bit sets of layer numbers.
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // The layer's number, or -1 for a name no layer has.
  static int NameToLayer(const std::string& name);
  // The layer's name, empty for an unnamed layer or a number out of range.
  static std::string LayerToName(int layer);
  // Names a layer (an empty name clears it); numbers out of range are ignored. A name moved to
  // another layer leaves its old layer unnamed.
  static void SetLayerName(int layer, const std::string& name);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string> names);
  // Back to the engine's own names only.
  static void ResetNames();
};

}  // namespace engine
