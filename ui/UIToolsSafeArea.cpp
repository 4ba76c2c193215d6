// The safe-area part of UITools.
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SystemInfo.h"
#include "engine/ui/UIRoot.h"
#include "ui/UITools.h"

using namespace engine;

namespace {
// Empty until the first read or until set_screen_height fills it, so the reference height does not
// follow later screen changes.
std::optional<int>& ScreenHeight() {
  static std::optional<int> h;
  return h;
}

bool IPhoneInset(const Rect& area) { return area.y > 0 && Application::platform() == RuntimePlatform::IPhonePlayer; }

bool TallScreen() {
  // Both sides are cast first, since integer division would turn 1600 by 720 into 2 and fail the
  // test; a ratio of exactly 2 does not count as tall.
  return static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > 2.0f;
}
}  // namespace

int UITools::screen_height() {
  if (!ScreenHeight()) ScreenHeight() = Screen::height();
  return *ScreenHeight();
}

void UITools::set_screen_height(int v) { ScreenHeight() = v; }

float UITools::GetIPhoneArea() {
  std::string model = SystemInfo::deviceModel();
  return model == "iPhone15,3" || model == "iPhone15,2" ? 1.75f : 0.8f;
}

float UITools::safeYParam() {
  // A stored factor wins over the device tests, even if the screen would give another one now.
  if (PlayerPrefs::HasKey(kSpecialShapedKey)) return PlayerPrefs::GetFloat(kSpecialShapedKey);
  float factor;
  if (IPhoneInset(Screen::safeArea()))
    factor = GetIPhoneArea();
  else
    factor = TallScreen() ? 1.0f : 0.0f;
  PlayerPrefs::SetFloat(kSpecialShapedKey, factor);
  return factor;
}

Rect UITools::GetSafeRect(UIRoot* root, bool /*fullWidth*/) {
  const float screenH = static_cast<float>(Screen::height());
  const float screenW = static_cast<float>(Screen::width());
  const float s = screenH / static_cast<float>(screen_height());
  Rect area = Screen::safeArea();
  float y = area.y, height = area.height;
  if (IPhoneInset(area)) {
    // With s 1, an inset of 100 and a factor of 0.8, y is 64; the height on the next line uses
    // this reduced y, so on 2000 pixels it is 1886.
    y = y * s * 0.8f * safeYParam();
    height = s * (screenH - y) - 50;
  } else if (TallScreen()) {
    y = s * safeYParam() * 120;
    height = s * (screenH - y);
  }
  // Without a root, y and height stay in screen pixels.
  float activeHeight = root ? static_cast<float>(root->activeHeight()) : screenH;
  float adjustment = root ? root->pixelSizeAdjustment() : 1.0f;
  // An active height of 1280 on a screen 1600 wide and 2560 high gives a width of 800 and so x 40.
  int32_t interfaceWidth = static_cast<int32_t>(std::ceil(activeHeight / screenH * screenW));
  Rect r;
  r.x = static_cast<float>((interfaceWidth - 720) / 2);
  r.y = y * adjustment;
  r.width = 720;
  r.height = height * adjustment;
  return r;
}

Vector2 UITools::GetSaferRectXY() {
  const auto& roots = UIRoot::list();
  if (roots.empty()) return {0, 0};
  Rect r = GetSafeRect(roots.front(), true);
  return {r.x, r.y};
}
