/*
 * Ties component names to their C++ types, so those names must match what scenes and templates
 * contain. The source exposes four playback settings, the player its preLoadKey, and the manager
 * no fields.
 */
#include "sound/SoundComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"

void RegisterSoundComponents() {
  engine::ComponentRegistry::Register<engine::AudioSource>("AudioSource")
      .Field("volume", &engine::AudioSource::volume)
      .Field("mute", &engine::AudioSource::mute)
      .Field("loop", &engine::AudioSource::loop)
      .Field("spatialBlend", &engine::AudioSource::spatialBlend);
  engine::ComponentRegistry::Register<SoundManager>("SoundManager");
  engine::ComponentRegistry::Register<SoundPlayer>("SoundPlayer").Field("preLoadKey", &SoundPlayer::preLoadKey);
}
