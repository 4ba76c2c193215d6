/*
 * Hands a panel's clip rectangles to a material, one pair of vector properties for each clip
 * level.
 */
#include "engine/ui/UIDrawCall.h"

#include <cmath>

namespace engine {

int UIDrawCall::uiWorldToUIRootId() {
  static int id = 0;
  if (id <= 0) id = Shader::PropertyToID("_UIWorldtoUIRoot");
  return id;
}

const std::string& UIDrawCall::ClipRangeName(int level) {
  static const std::string names[4] = {"_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange4"};
  return names[level < 0 ? 0 : (level > 3 ? 3 : level)];
}

const std::string& UIDrawCall::ClipArgsName(int level) {
  static const std::string names[4] = {"_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3"};
  return names[level < 0 ? 0 : (level > 3 ? 3 : level)];
}

void UIDrawCall::SetClipping(int level, Vector4 range, Vector2 soft, float angle, const MaterialPtr& material) {
  Material* m = material ? material.get() : dynamicMaterial.get();
  if (!m || level < 0 || level >= 4) return;
  // A half width of 100 with softness 20 gives sharpness 5; zero softness gives 1000, practically
  // a hard edge.
  float sharpX = soft.x > 0 ? range.z / soft.x : 1000.0f;
  float sharpY = soft.y > 0 ? range.w / soft.y : 1000.0f;
  float a = -angle * 3.14159265358979f / 180.0f;
  // Scale and offset that map the clip rectangle to -1..1: centre 50 and half width 100 give 0.01
  // and -0.5, so x = 150 lands on 1.
  m->SetVector(ClipRangeName(level), Vector4(-range.x / range.z, -range.y / range.w, 1.0f / range.z, 1.0f / range.w));
  m->SetVector(ClipArgsName(level), Vector4(sharpX, sharpY, std::sin(a), std::cos(a)));
}

}  // namespace engine
