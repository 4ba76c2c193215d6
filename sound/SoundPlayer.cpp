/*
 * Plays one clip at a time on the object's own audio source and reports its end by game time. Load
 * asks the manager for the clip and LoadComplete takes it in; a Play made in between is remembered
 * and carried out then. Update watches the running time and calls fnPlayEnd. Around this, the
 * manager marks each hand-out from the pool with a lease, so that holders of an ended one can
 * tell.
 */
#include "sound/SoundPlayer.h"

#include <limits>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "sound/SoundManager.h"
#include "sound/SoundMixGroup.h"

bool SoundPlayer::Is3dSound() const { return audioSource && audioSource->spatialBlend == 1.0f; }

void SoundPlayer::SetIs3dSound(bool value) {
  if (audioSource) audioSource->spatialBlend = value ? 1.0f : 0.0f;
}

SoundPlayer* SoundPlayer::Create() { return engine::GameObject::Create("SoundPlayer")->AddComponent<SoundPlayer>(); }

void SoundPlayer::Awake() {
  audioSource = engine::Ref<engine::AudioSource>(gameObject()->GetOrAddComponent<engine::AudioSource>());
  gameObject()->name = "SoundPlayer";
}

void SoundPlayer::Start() {
  if (!preLoadKey.empty()) {
    Load(preLoadKey);
    Play();
  }
}

void SoundPlayer::Load(const std::string& newUrl) {
  Stop();
  // Has to come before url changes, since the old url finds the record this player may still be
  // waiting on.
  if (SoundManager* m = SoundManager::current())
    if (auto old = m->GetSoundData(url)) old->RemoveCallBacks(this);
  preLoadKey.clear();
  isLoaded = false;
  url = newUrl;
  engine::Ref<SoundPlayer> self(this);
  SoundManager::ins()->LoadAudioClip(
      url, [self](const std::shared_ptr<SoundData>& d) { if (self) self->LoadComplete(d); },
      [self](const std::shared_ptr<SoundData>& d) { if (self) self->LoadIOError(d); }, this);
}

void SoundPlayer::Play() {
  // Set even without a clip, so LoadComplete knows to start it. The clock starts only with real
  // playback: asked at 10 s, loaded at 12 s, a 3 s clip ends at 15 s.
  isPlay = true;
  if (isLoaded && audioSource) {
    audioSource->Play();
    startPlayTime = engine::Time::time();
  }
}

void SoundPlayer::Stop() {
  isPlay = false;
  if (audioSource) audioSource->Stop();
}

void SoundPlayer::Clear() {
  if (audioSource) {
    audioSource->loop = false;
    audioSource->spatialBlend = 0;
    audioSource->volume = 1;
    audioSource->clip.reset();
  }
  fnPlayEnd = nullptr;
  fnIOError = nullptr;
  // Uses current() so that clearing a player during shutdown does not create a new manager.
  if (!isLoaded && !url.empty())
    if (SoundManager* m = SoundManager::current())
      if (auto data = m->GetSoundData(url)) data->RemoveCallBacks(this);
}

// Copies the values at this moment; a later change of the channel reaches the player only through
// another call. The mixer group follows from url, so url must be set first.
void SoundPlayer::SetVolumInfo(engine::AudioSource* audio) {
  if (!audioSource) return;
  if (audio) {
    audioSource->volume = audio->volume;
    audioSource->mute = audio->mute;
  } else {
    // No registered channel for the url: the user's effects settings still hold.
    if (SoundManager* m = SoundManager::current()) {
      audioSource->volume = m->audioVolume();
      audioSource->mute = m->audioMute();
    }
  }
  audioSource->outputAudioMixerGroup = SoundMixGroup::GetOutAudioMixerGroup(SoundMixGroup::GetMixGroupName(url));
}

void SoundPlayer::UpdateVolumInfo() {
  SetVolumInfo(SoundMixGroup::GetAudioSourceByMixGroupName(SoundMixGroup::GetMixGroupName(url)));
}

void SoundPlayer::SetSoundAreaDistance(float minDistance, float maxDistance) {
  if (!audioSource) return;
  audioSource->rolloffMode = engine::AudioRolloffMode::Linear;
  audioSource->spread = 180;
  // Looping also keeps Update from reporting an end.
  audioSource->loop = true;
  audioSource->dopplerLevel = 0;
  audioSource->minDistance = minDistance;
  audioSource->maxDistance = maxDistance;
}

void SoundPlayer::LoadComplete(const std::shared_ptr<SoundData>& data) {
  // Ignores a late answer for an earlier url and a second answer for this one.
  if (isLoaded || !data || data->key != url) return;
  isLoaded = true;
  if (audioSource) audioSource->clip = data->audioClip;
  // Without a clip the length is 0, so a playing, non-looping player ends at its next Update.
  totalTime = data->audioClip ? data->audioClip->length() : 0;
  if (isPlay) Play();
}

void SoundPlayer::LoadIOError(const std::shared_ptr<SoundData>& data) {
  // Only the failure of the clip this player still waits for.
  if (isLoaded || !data || data->key != url) return;
  if (fnIOError) fnIOError(this);
}

void SoundPlayer::BeginHandOut() {
  parked_ = false;
  if (lease_) lease_->alive = false;
  lease_ = std::make_shared<engine::detail::Life>();
}

void SoundPlayer::EndHandOut() {
  parked_ = true;
  ++poolToken_;
  // Holders share this object, so the flag must be cleared before the player lets go of it;
  // resetting the pointer alone would tell them nothing.
  if (lease_) lease_->alive = false;
  lease_.reset();
}

void SoundPlayer::OnDestroy() {
  if (lease_) lease_->alive = false;
}

void SoundPlayer::Update() {
  if (!isPlay || !isLoaded || !fnPlayEnd || !audioSource || audioSource->loop) return;
  if (engine::Time::time() - startPlayTime >= totalTime) {
    // Makes the elapsed time hugely negative, so the end is reported once per start. It is set
    // before the callback because a Play made there stores a new start time, which must survive.
    startPlayTime = std::numeric_limits<float>::max();
    // A copy: the callback may drop or replace the player's callbacks.
    auto end = fnPlayEnd;
    end(this);
  }
}
