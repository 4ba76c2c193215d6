#pragma once
// Renderers as data: the materials an object is drawn with. `sharedMaterials` are the shared
// objects; `material()` and `materials()` give this renderer its own copies on first use (the
// shared slots are replaced by the copies), as an engine does. A property block overrides float
// and colour values for this renderer alone. Templates name materials inline or by the name of a
// material asset of their bundle:
//   "MeshRenderer": {"sharedMaterials": [{"name": "body", "shader": "Spine/Skeleton",
//                    "renderQueue": 3000, "colors": {"_BaseColor": [1, 1, 1, 1]}}, {"asset": "Fx.mat"}]}
// Copies of a live renderer (Instantiate) share its materials.
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Renderer : public Component {
 public:
  std::vector<MaterialPtr> sharedMaterials;
  bool receiveShadows = true;

  MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy of its first material (made on first use; none without materials).
  MaterialPtr material();
  // Own copies of every material (made on first use).
  const std::vector<MaterialPtr>& materials();
  bool hasOwnMaterial() const { return ownMaterial_; }

  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
  const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }

 private:
  bool ownMaterial_ = false;
  bool ownAll_ = false;
  MaterialPropertyBlock propertyBlock_;
};

class MeshRenderer : public Renderer {};

// The trail behind a moving object: Clear drops the points laid so far.
class TrailRenderer : public Renderer {
 public:
  float time = 1;
  void Clear() { ++clearCount_; }
  int clearCount() const { return clearCount_; }

 private:
  int clearCount_ = 0;
};

// Writes and reads materials for templates (see above).
nlohmann::json MaterialToJson(const Material& m);
MaterialPtr MaterialFromJson(const nlohmann::json& j);

template <>
struct FieldCodec<MaterialPtr> {
  static nlohmann::json Save(const MaterialPtr& v, SaveContext& ctx);
  static void Load(MaterialPtr& v, const nlohmann::json& j, LoadContext& ctx);
};
template <>
struct FieldCodec<std::vector<MaterialPtr>> {
  static nlohmann::json Save(const std::vector<MaterialPtr>& v, SaveContext& ctx);
  static void Load(std::vector<MaterialPtr>& v, const nlohmann::json& j, LoadContext& ctx);
};

// Colours in templates: [r, g, b] or [r, g, b, a].
template <>
struct FieldCodec<Color> {
  static nlohmann::json Save(const Color& v, SaveContext&) { return {v.r, v.g, v.b, v.a}; }
  static void Load(Color& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_array() || j.size() < 3) return;
    v = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f);
  }
};

void RegisterRenderComponents();

}  // namespace engine
