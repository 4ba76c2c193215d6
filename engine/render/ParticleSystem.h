#pragma once
// Particle systems as data: their timing (duration, start lifetime, start delay as constants),
// start size, simulation speed, play-on-awake, and the play state that play, pause, stop and clear
// change, each for the system alone or with the particle systems below it. A system draws with the
// `ParticleSystemRenderer` on its object. Counters record what was asked of it.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {};

class ParticleSystem : public Component {
 public:
  float duration = 5;
  float startLifetime = 5;
  float startDelay = 0;
  float startSize = 1;
  float simulationSpeed = 1;
  bool playOnAwake = true;
  bool loop = false;

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);

  ParticleSystemRenderer* renderer() const { return GetComponent<ParticleSystemRenderer>(); }

  int playCount() const { return plays_; }
  int pauseCount() const { return pauses_; }
  int stopCount() const { return stops_; }
  int clearCount() const { return clears_; }

  void OnEnable() override;

 private:
  template <class F>
  void Each(bool withChildren, F f);
  bool playing_ = false;
  bool paused_ = false;
  int plays_ = 0, pauses_ = 0, stops_ = 0, clears_ = 0;
};

}  // namespace engine
