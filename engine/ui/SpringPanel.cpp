/*
 * Eases a component's object toward a target by a share of the remaining distance per step, then
 * snaps, disables itself and calls back.
 */
#include "engine/ui/SpringPanel.h"

#include <cmath>

#include "engine/runtime/Time.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"

namespace engine {

SpringPanel* SpringPanel::Begin(GameObject* go, Vector3 pos, float strength) {
  if (!go) return nullptr;
  auto* sp = go->GetComponent<SpringPanel>();
  if (!sp) sp = go->AddComponent<SpringPanel>();
  sp->target = pos;
  sp->strength = strength;
  sp->onFinished = nullptr;
  sp->SetEnabled(true);
  return sp;
}

void SpringPanel::Update() { AdvanceTowardsPosition(Time::unscaledDeltaTime()); }

void SpringPanel::AdvanceTowardsPosition(float dt) {
  Transform* t = transform();
  Vector3 before = t->localPosition;
  // Exponential decay keeps the motion independent of frame rate: two steps of dt cover as much as
  // one of 2 * dt. Strength 8 and dt 0.1 cover about 55% of the distance.
  float f = 1.0f - std::exp(-strength * dt);
  Vector3 after = before + (target - before) * f;
  bool done = false;
  // The length is squared, so this snaps within 0.1 units; easing alone would only creep closer.
  if ((target - after).sqrMagnitude() < 0.01f) {
    after = target;
    done = true;
  }
  Vector3 d = after - before;
  if (auto* panel = GetComponent<UIPanel>())
    panel->MoveBy(d);
  else
    t->localPosition = after;
  if (auto* sv = GetComponent<UIScrollView>()) sv->UpdateScrollbars(false);
  if (done) {
    SetEnabled(false);
    if (onFinished) {
      // The callback may call Begin, which clears onFinished, so a copy is run.
      auto fn = onFinished;
      fn();
    }
  }
}

}  // namespace engine
