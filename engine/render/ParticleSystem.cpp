/*
 * Keeps play state and request counters through one helper that applies a small lambda to this
 * system alone or to a whole hierarchy; no particle is simulated.
 */
#include "engine/render/ParticleSystem.h"

namespace engine {

template <class F>
void ParticleSystem::Each(bool withChildren, F f) {
  if (!withChildren) {
    f(this);
    return;
  }
  for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) f(p);
}

void ParticleSystem::Play(bool withChildren) {
  Each(withChildren, [](ParticleSystem* p) {
    p->playing_ = true;
    p->paused_ = false;
    ++p->plays_;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  Each(withChildren, [](ParticleSystem* p) {
    // The test must come before playing_ is cleared; a stopped system is not marked paused, and a
    // second pause keeps the mark.
    if (p->playing_) p->paused_ = true;
    p->playing_ = false;
    ++p->pauses_;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  Each(withChildren, [](ParticleSystem* p) {
    p->playing_ = false;
    p->paused_ = false;
    ++p->stops_;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  Each(withChildren, [](ParticleSystem* p) { ++p->clears_; });
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

}  // namespace engine
