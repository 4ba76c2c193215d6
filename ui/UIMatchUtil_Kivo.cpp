/*
 * Picks 1 or 0 with no blend between: a 1920x1080 screen (1.78) against a 720x1280 reference
 * (0.56) gives 1, matching the height.
 */
#include "ui/UIMatchUtil_Kivo.h"

#include "engine/runtime/Application.h"
#include "engine/ui/CanvasScaler.h"

using namespace engine;

void UIMatchUtil_Kivo::Apply() {
  auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler) return;
  float screen = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  float reference = scaler->referenceResolution.x / scaler->referenceResolution.y;
  scaler->matchWidthOrHeight = screen >= reference ? 1.0f : 0.0f;
}
