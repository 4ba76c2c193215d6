/*
 * Compares two colours with the last ones sent on every update and sets a shader global only on a
 * difference. color is overwritten from the light, while ambienceColor is the input.
 */
#include "platform/examples/TestCharacterLight.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"

using namespace engine;

namespace {
// The engine's colour equality: a squared distance below 1e-10.
bool Differs(Color a, Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // A change of 0.001 in one channel gives 1e-6 and counts.
  return dr * dr + dg * dg + db * db + da * da >= 9.99999944e-11f;
}
}  // namespace

void TestCharacterLight::Update() {
  if (Light* light = GetComponent<Light>(); light && Differs(light->color, color)) {
    color = light->color;
    Shader::SetGlobalColor("_GlobalCharacterLightColor", color);
  }
  if (Differs(ambienceColor, sentAmbience_)) {
    sentAmbience_ = ambienceColor;
    Shader::SetGlobalColor("_GlobalAmbienceLightColor", ambienceColor);
  }
}
