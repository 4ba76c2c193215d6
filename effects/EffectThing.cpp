#include "effects/EffectThing.h"

#include "engine/runtime/Time.h"

void EffectThing::Play() {
  playing_ = true;
  played_ = 0;
  ++playCount_;
  if (isLoaded) {
    auto loaded = fnLoaded;
    for (auto& fn : loaded)
      if (fn) fn(this);
  }
}

void EffectThing::Finish() {
  if (!playing_) return;
  playing_ = false;
  auto ends = fnPlayEnd;
  for (auto& fn : ends)
    if (fn) fn();
}

void EffectThing::ClearCallbacks() {
  fnLoaded.clear();
  fnPlayEnd.clear();
}

void EffectThing::Update() {
  if (!playing_ || isLoop || lifeTime <= 0) return;
  played_ += engine::Time::deltaTime();
  if (played_ >= lifeTime) Finish();
}
