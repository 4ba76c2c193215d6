/*
 * Counts frames and refreshes the overlay's texts on two independent timers. Update adds unscaled
 * frame time to both sums; the shorter timer computes the frame rate and writes the whole label,
 * the longer one only renews the memory and collection texts. These therefore appear at the
 * label's next write. Without a label the counting goes on but nothing is shown.
 */
#include "platform/FPSText.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/SystemInfo.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIRoot.h"

namespace {
float MB(int64_t bytes) { return static_cast<float>(bytes) / 1024.0f / 1024.0f; }
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}
}  // namespace

void FPSText::Awake() {
  instance = this;
  // The label sits on the interface root's object tree; the stand-in keeps no anchors.
  (void)engine::UIRoot::FindRootOf(gameObject());
  if (auto* l = gameObject()->GetComponent<engine::UILabel>()) {
    label = l;
    l->effectStyle = engine::UILabel::Effect::Outline;
  }
  isActiveFpsShow = true;
}

void FPSText::OnEnable() {
  instance = this;
  isActiveFpsShow = true;
}

void FPSText::OnDisable() {
  instance.reset();
  isActiveFpsShow = false;
}

void FPSText::OnDestroy() {
  // Only its own registration is cleared, so destroying an old overlay leaves a newer one in
  // place.
  if (instance.get() == this) instance.reset();
  isActiveFpsShow = false;
}

void FPSText::Update() {
  ++frames;
  float dt = engine::Time::unscaledDeltaTime();
  sumTime += dt;
  sumTime2 += dt;
  float now = engine::Time::realtimeSinceStartup();
  if (sumTime >= updateInterval) {
    // Divides by the real time since the last refresh, not by sumTime: 36 frames in 0.6 s give 60
    // fps and 16.7 ms.
    float fps = static_cast<float>(frames) / (now - lastInterval);
    // The lower bound keeps the division finite if the rate is 0.
    float ms = 1000.0f / std::max(fps, 0.00001f);
    fpsText = "FPS: " + Fixed(fps, 2) + "  " + Fixed(ms, 1) + "ms";
    frames = 0;
    sumTime = 0;
    lastInterval = now;
    if (label) label->SetText(fpsText + "\n" + memoryText + "\n" + tavnoText + "\n" + gcText + "\n" + moreText);
  }
  if (sumTime2 >= updateInterval2) {
    float used = MB(engine::Profiler::managedUsedSize());
    // A drop in managed memory since the last sample is taken as a collection; one whose memory
    // was used up again between two samples goes unnoticed.
    if (used < lastMemory) {
      gcText = "GCGap: " + Fixed(now - lastGCTime, 2) + "s";
      lastGCTime = now;
    }
    memoryText = "Managed: " + Fixed(used, 2) + "/" + Fixed(MB(engine::Profiler::managedHeapSize()), 2) + " MB";
    lastMemory = used;
    tavnoText = "Tavno: " + Fixed(MB(engine::Profiler::totalAllocatedMemory()), 2) + "/" +
                Fixed(MB(engine::Profiler::totalReservedMemory()) + used, 2) + "MB";
    sumTime2 = 0;
  }
}
