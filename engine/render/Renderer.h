#pragma once
// Renderers as data: the materials an object is drawn with. `sharedMaterials` are the shared
// objects; `material()` gives this renderer its own copy of the first one on first use (the shared
// slot is replaced by the copy), as an engine does. Templates name materials inline:
//   "MeshRenderer": {"sharedMaterials": [{"name": "body", "shader": "Spine/Skeleton",
//                    "renderQueue": 3000, "colors": {"_BaseColor": [1, 1, 1, 1]}}]}
// Copies of a live renderer (Instantiate) share its materials.
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Renderer : public Component {
 public:
  std::vector<MaterialPtr> sharedMaterials;

  MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy of its first material (made on first use; none without materials).
  MaterialPtr material();
  bool hasOwnMaterial() const { return ownMaterial_; }

 private:
  bool ownMaterial_ = false;
};

class MeshRenderer : public Renderer {};

// Writes and reads material lists for templates (see above).
nlohmann::json MaterialToJson(const Material& m);
MaterialPtr MaterialFromJson(const nlohmann::json& j);

}  // namespace engine
