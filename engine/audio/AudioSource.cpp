/*
 * Stands in for sound output by appending an event to one list shared by all sources. Play notes a
 * start time, and isPlaying works out from the clock whether the clip has ended; nothing clears
 * playing_ when it does.
 */
#include "engine/audio/AudioSource.h"

#include "engine/runtime/Time.h"

namespace engine {

namespace {
void Record(const AudioSource& s, AudioEvent::Kind kind, const AudioClip* clip, float volume) {
  AudioOutput::events().push_back({kind, clip ? clip->name : std::string(), volume, s.mute,
                                   s.outputAudioMixerGroup ? s.outputAudioMixerGroup->name : std::string(), s.name(),
                                   Time::frameCount()});
}
}  // namespace

std::vector<AudioEvent>& AudioOutput::events() {
  static std::vector<AudioEvent> list;
  return list;
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  startTime_ = Time::unscaledTimeAsDouble();
  Record(*this, AudioEvent::Kind::Play, clip.get(), volume);
}

// A clip that has run out still has playing_ set, so stopping it records a Stop event; a second
// Stop records nothing.
void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  Record(*this, AudioEvent::Kind::Stop, clip.get(), volume);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  // A 2 second clip started at 10.0 plays at 11.9 and has ended at 12.0.
  return loop || Time::unscaledTimeAsDouble() - startTime_ < clip->length();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  // Leaves playing_ and startTime_ alone, so a one-shot affects neither isPlaying nor Stop. Volume
  // 0.5 with scale 0.5 is recorded as 0.25.
  Record(*this, AudioEvent::Kind::PlayOneShot, oneShot.get(), volume * volumeScale);
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
