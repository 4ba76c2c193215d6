/*
 * Keeps one process-wide list of plain Light pointers, appended to on enable and removed from on
 * disable, preserving order.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light*>& lights() {
  static std::vector<Light*> l;
  return l;
}
}  // namespace

const std::vector<Light*>& Light::allLights() { return lights(); }
void Light::OnEnable() { lights().push_back(this); }
void Light::OnDisable() { lights().erase(std::remove(lights().begin(), lights().end(), this), lights().end()); }

}  // namespace engine
