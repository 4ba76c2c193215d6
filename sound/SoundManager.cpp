/*
 * Plays sounds by url, caches their clips and keeps volume and mute in step across channels.
 * PlaySound takes a player from soundPools, lists it in soundList and gets it back through
 * HandlerPlayEnd when it ends or fails. Dialogue and scene music skip the pool: their clip is put
 * on the channel source that SoundMixGroup picks from the url. Clip loads meet in RequestOn, which
 * lets several callers share one load; ordinary clips live in cacheSounds, the music in the single
 * cacheBGSound. Awake has to build the channels before anything can be set on them.
 */
#include "sound/SoundManager.h"

#include <algorithm>
#include <utility>

#include "assets/GameLoader.h"
#include "assets/UrlManager.h"
#include "core/base/GameVars.h"
#include "core/base/PlayerPrefsMacro.h"
#include "core/config/LuaConfigHelp.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIEventListener.h"
#include "platform/HttpPostDingDingRobot.h"
#include "sound/SoundMixGroup.h"

namespace {
// The effect channels, in the order their volume and mute are set.
const std::string* const kEffectChannels[] = {
    &SoundMixGroup::Mix_Group_Effect_Music,        &SoundMixGroup::Mix_Group_UI_Effect_Music,
    &SoundMixGroup::Mix_Group_Scene_Effect_Music,  &SoundMixGroup::Mix_Group_Player_Skill_Effect_Music,
    &SoundMixGroup::Mix_Group_Pet_Skill_Effect_Music, &SoundMixGroup::Mix_Group_Move_Effect_Music,
    &SoundMixGroup::Mix_Group_Speek_Music};

// A channel that does not exist or is idle is left alone.
void StopChannel(const std::string& name) {
  engine::AudioSource* s = SoundMixGroup::GetAudioSourceByMixGroupName(name);
  if (s && s->isPlaying()) s->Stop();
}
}  // namespace

SoundManager* SoundManager::Create() {
  engine::GameObject* root = engine::GameObject::Create("SoundRoot");
  // Passing false keeps the root's local transform when it is attached. Without a common object
  // the root stays unparented.
  if (engine::GameObject* common = GameVars::getCommonObj()) root->transform()->SetParent(common->transform(), false);
  // The instance is set before the add, so the creation handler's own calls find it.
  SoundManager* manager = root->AddComponent<SoundManager>();
  instance_ = manager;
  return manager;
}

SoundManager* SoundManager::ins() {
  // This also holds after Dispose: the next call builds a new manager with new channels.
  if (!instance_) Create();
  return instance_.get();
}

void SoundManager::Dispose() {
  // A manager that is no longer the current one leaves the instance of its successor in place.
  if (instance_.get() == this) instance_.reset();
  SoundMixGroup::Clear();
  engine::DestroyImmediate(gameObject());
}

void SoundManager::Awake() {
  instance_ = this;
  // The channels come first, because the mute setters below find them by name.
  SoundMixGroup::ins()->InitAudioSourceList(transform());
  // The volumes are only stored here, 0.5 each when nothing was saved; InitVolume hands them to
  // the channels.
  sceneVolume_ = engine::PlayerPrefs::GetFloat(PlayerPrefsMacro::Sound_BGM_Volume, 0.5f);
  audioVolume_ = engine::PlayerPrefs::GetFloat(PlayerPrefsMacro::Sound_Effect_Volume, 0.5f);
  // A saved value of 1 means muted. Missing or other values leave the sound on.
  SetSceneMute(engine::PlayerPrefs::GetInt(PlayerPrefsMacro::GameQuality_BGM, 0) == 1);
  SetAudioMute(engine::PlayerPrefs::GetInt(PlayerPrefsMacro::GameQuality_EffM, 0) == 1);
  soundPools.fnCreateItem = [] { return engine::Ref<SoundPlayer>(SoundPlayer::Create()); };
  // Captures no manager, as the handler can outlive this one. With no current manager the request
  // is dropped.
  engine::UIEventListener::onSoundManagerEventPlayOneShot2DHandler = [](const std::string& url) {
    if (SoundManager* m = current()) m->PlaySound(url, nullptr, nullptr);
  };
}

void SoundManager::OnDestroy() {
  // Clear destroys the cached clips with their asset data; erasing the map alone would only drop
  // this reference to them.
  for (auto& [url, data] : cacheSounds) data->Clear();
  StopAllCoroutines();
  soundList.clear();
  soundPools.Clear();
  cacheSounds.clear();
  // When another manager has already taken over, the channels belong to it and must survive the
  // end of this one. An empty instance, as Dispose leaves it, still clears them.
  if (instance_.get() == this || !instance_) {
    instance_.reset();
    SoundMixGroup::Clear();
  }
}

engine::Transform* SoundManager::rootTrans() const { return transform(); }
engine::AudioSource* SoundManager::AudioSource2D() const {
  return SoundMixGroup::GetAudioSourceByMixGroupName(SoundMixGroup::Mix_Group_Effect_Music);
}
engine::AudioSource* SoundManager::SceneSource2D() const {
  return SoundMixGroup::GetAudioSourceByMixGroupName(SoundMixGroup::Mix_Group_BG_Music);
}
engine::AudioSource* SoundManager::DialogSource2D() const {
  return SoundMixGroup::GetAudioSourceByMixGroupName(SoundMixGroup::Mix_Group_Speek_Music);
}

void SoundManager::SetSceneVolume(float v) {
  sceneVolume_ = v;
  SoundMixGroup::SetAudioSourceVolume(SoundMixGroup::Mix_Group_BG_Music, v);
  engine::PlayerPrefs::SetFloat(PlayerPrefsMacro::Sound_BGM_Volume, v);
}

// Channels are set before the players: a playing sound was given a channel's source as its volume
// reference, so the refresh has to come after the change.
void SoundManager::SetAudioVolume(float v) {
  audioVolume_ = v;
  for (const std::string* name : kEffectChannels) SoundMixGroup::SetAudioSourceVolume(*name, v);
  UpdateAllVolume();
  engine::PlayerPrefs::SetFloat(PlayerPrefsMacro::Sound_Effect_Volume, v);
}

// Read from the music channel itself, so a mute set directly on that source shows here too;
// without the channel the answer is false.
bool SoundManager::sceneMute() const {
  engine::AudioSource* s = SceneSource2D();
  return s && s->mute;
}

void SoundManager::SetSceneMute(bool m) {
  SoundMixGroup::SetAudioSourceMute(SoundMixGroup::Mix_Group_BG_Music, m);
  UpdateAllVolume();
}

bool SoundManager::audioMute() const {
  if (engine::AudioSource* s = AudioSource2D()) return s->mute;
  // With no effect channel to ask, the last value given to SetAudioMute stands in.
  return audioMute_;
}

void SoundManager::SetAudioMute(bool m) {
  audioMute_ = m;
  for (const std::string* name : kEffectChannels) SoundMixGroup::SetAudioSourceMute(*name, m);
  UpdateAllVolume();
}

// Pushes the stored volumes to the channels and, through the setters, writes the same values back
// to the preferences.
void SoundManager::InitVolume() {
  SetAudioVolume(audioVolume_);
  SetSceneVolume(sceneVolume_);
}

void SoundManager::UpdateAllVolume() {
  for (auto& p : soundList)
    if (p) p->UpdateVolumInfo();
}

// ---- playback

SoundPlayer* SoundManager::PlaySound(const std::string& url, Callback callBack, Callback fnIOError) {
  // A pooled player whose object is gone is skipped.
  engine::Ref<SoundPlayer> ref;
  while (!ref) ref = soundPools.CreateObject();
  SoundPlayer* player = ref.get();
  // Has to come before the token is read below, so that the token belongs to this hand-out.
  player->BeginHandOut();
  player->gameObject()->SetActive(true);
  player->transform()->SetParent(transform(), false);
  soundList.push_back(ref);
  player->Clear();
  // The end of this hand-out only: a player taken back meanwhile (by ClearAll or the scripts,
  // also from inside the caller's callback) is not ended again, nor is its next hand-out.
  const uint32_t token = player->poolToken();
  engine::Ref<SoundManager> self(this);
  // Shared ending for success and failure: the caller's callback runs first, then the player goes
  // back. Both objects are held by Ref and tested after the callback, which may have destroyed
  // either. If the player left with token 7 and is out again with 8, the comparison fails and the
  // new holder keeps it.
  auto end = [self, token](SoundPlayer* p, const Callback& fn) {
    engine::Ref<SoundPlayer> kept(p);
    if (fn) fn();
    if (self && kept && kept->poolToken() == token && !kept->parked()) self->HandlerPlayEnd(kept.get());
  };
  // Both handlers are set before Load, since a cached clip or a missing loader can answer at once.
  player->fnPlayEnd = [end, callBack](SoundPlayer* p) { end(p, callBack); };
  player->fnIOError = [end, fnIOError](SoundPlayer* p) { end(p, fnIOError); };
  player->Load(url);
  // The url decides the channel, and the player takes its volume settings from that channel's
  // source.
  player->SetVolumInfo(SoundMixGroup::GetAudioSourceByMixGroupName(SoundMixGroup::GetMixGroupName(url)));
  player->Play();
  return player;
}

void SoundManager::PlayOneShot2D(const std::string& url, float) {
  if (url.empty()) return;
  PlaySound(url, nullptr, nullptr);
}

void SoundManager::PlayOneShot(engine::AudioSource*, const std::string& url, float) { PlaySound(url, nullptr, nullptr); }

void SoundManager::HandlerPlayEnd(SoundPlayer* player) { RecoverSoundPlayer(player); }

// The one way back into the pool, used by normal ends, ClearAll and scripts. Null and already
// parked players are refused with a warning, because pooling a player twice would let two callers
// receive it.
void SoundManager::RecoverSoundPlayer(SoundPlayer* player) {
  // What a holder of an earlier hand-out returns is not its own any more: it was taken back, and
  // may be in another caller's hands by now.
  if (!player) {
    engine::Debug::LogWarning("SoundManager: a sound player returned after its end is ignored");
    return;
  }
  if (player->parked()) {
    engine::Debug::LogWarning("SoundManager: a sound player returned twice is ignored (" + player->url + ")");
    return;
  }
  // Off the playing list too, so a later ClearAll cannot return it again.
  soundList.erase(std::remove_if(soundList.begin(), soundList.end(),
                                 [player](const engine::Ref<SoundPlayer>& p) { return !p || p.get() == player; }),
                  soundList.end());
  player->Stop();
  player->Clear();
  player->gameObject()->SetActive(false);
  // The hand-out ends before the pool gets the player, so a player waiting there already counts as
  // parked.
  player->EndHandOut();
  soundPools.RecoverObject(engine::Ref<SoundPlayer>(player));
}

void SoundManager::ClearAll() {
  // The list is moved away first, because RecoverSoundPlayer erases from soundList and would upset
  // a loop over it.
  std::vector<engine::Ref<SoundPlayer>> players = std::move(soundList);
  soundList.clear();
  for (auto& p : players)
    if (p) RecoverSoundPlayer(p.get());
}

void SoundManager::LoadAudioClip(const std::string& url, DataCallback fnComplete, DataCallback fnIOError,
                                 const void* owner) {
  // Lookup ignores case but loading keeps the first spelling: after "Sound/A", a request for
  // "sound/a" finds the same record and still loads "Sound/A".
  const std::string lower = engine::StringUtil::ToLower(url);
  auto& record = cacheSounds[lower];
  if (!record) {
    record = std::make_shared<SoundData>();
    record->key = url;
  }
  RequestOn(record, std::move(fnComplete), std::move(fnIOError), owner);
}

// A loaded record answers at once, inside this call. Otherwise the callbacks are queued, and only
// the first request starts a load; later ones wait for its result. After a failure isLoading is
// false again, so the next request tries once more.
void SoundManager::RequestOn(const std::shared_ptr<SoundData>& record, DataCallback fnComplete,
                             DataCallback fnIOError, const void* owner) {
  if (record->isLoaded()) {
    if (fnComplete) fnComplete(record);
    return;
  }
  record->AddCallBack(std::move(fnComplete), true, owner);
  record->AddCallBack(std::move(fnIOError), false, owner);
  if (record->isLoading) return;
  // Set before StartLoad, which may fail at once and reset the flag through TriggerCallBack. Set
  // afterwards, it would stay true and block further loads of this record.
  record->isLoading = true;
  StartLoad(record);
}

void SoundManager::StartLoad(const std::shared_ptr<SoundData>& record) {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    engine::Debug::LogError("SoundManager: no loader for " + record->key);
    record->TriggerCallBack(false);
    return;
  }
  const std::string url = record->key;
  // Held weakly, so a load under way does not keep a removed record or replaced music alive; its
  // result is then dropped.
  std::weak_ptr<SoundData> weak = record;
  loader->Load(
      url,
      [weak, url] {
        auto r = weak.lock();
        if (!r) return;
        // Fetched again, because the loader may have gone or changed since the request.
        LoadUtil::GameLoader* l = GameVars::loader.get();
        r->audioClip = l ? l->GetData_Obj<engine::AudioClip>(url) : nullptr;
        // A load that gives no clip counts as a failed one.
        r->TriggerCallBack(r->audioClip != nullptr);
      },
      {}, {},
      [weak](const std::vector<std::string>&) {
        if (auto r = weak.lock()) r->TriggerCallBack(false);
      },
      0, 0);
}

std::shared_ptr<SoundData> SoundManager::GetSoundData(const std::string& url) const {
  auto it = cacheSounds.find(engine::StringUtil::ToLower(url));
  return it == cacheSounds.end() ? nullptr : it->second;
}

// Forgets the record without destroying its clip, so other holders can go on using it. If nobody
// else holds the record, callbacks still waiting for its load are not called.
void SoundManager::RemoveSoundData(const std::string& url) { cacheSounds.erase(engine::StringUtil::ToLower(url)); }

// Sends at most one report while isSendReport stays set. The flag is set only once a reporter
// exists, so a failure before that does not use up the report.
void SoundManager::ReportClipFailure(const std::string& text) {
  if (isSendReport) return;
  if (HttpPostDingDingRobot* reporter = HttpPostDingDingRobot::instance.get()) {
    reporter->SendErrorReport(text);
    isSendReport = true;
  }
}

void SoundManager::PlayAudioSound(engine::AudioSource* audioSource) {
  if (!audioSource || !audioSource->clip) return;
  auto& clip = *audioSource->clip;
  // A clip still loading or already failed is skipped and not retried later. An unloaded one has
  // its data loaded here first, and a failure there is reported.
  switch (clip.loadState) {
    case engine::AudioDataLoadState::Loaded:
      audioSource->Play();
      return;
    case engine::AudioDataLoadState::Loading:
    case engine::AudioDataLoadState::Failed:
      return;
    case engine::AudioDataLoadState::Unloaded:
      if (clip.LoadAudioData()) audioSource->Play();
      else ReportClipFailure("PlayAudioSound,音效加载失败!!!!!，clip.name:" + clip.name);
      return;
  }
}

// Follows the same load states as PlayAudioSound, but hands the clip over for this one shot and
// leaves the source's own clip as it is.
void SoundManager::PlayAudioSoundOneShot(const std::shared_ptr<engine::AudioClip>& audioClip,
                                         engine::AudioSource* audioSource, float volumeScale) {
  if (!audioClip || !audioSource) return;
  switch (audioClip->loadState) {
    case engine::AudioDataLoadState::Loaded:
      audioSource->PlayOneShot(audioClip, volumeScale);
      return;
    case engine::AudioDataLoadState::Loading:
    case engine::AudioDataLoadState::Failed:
      return;
    case engine::AudioDataLoadState::Unloaded:
      if (audioClip->LoadAudioData()) audioSource->PlayOneShot(audioClip, volumeScale);
      else ReportClipFailure("PlayAudioSoundOneShot,音效加载失败!!!!!，clip.name:" + audioClip->name);
      return;
  }
}

// A channel source holds one clip, so the new clip takes the place of the previous one.
void SoundManager::PlayOnChannelOf(const std::shared_ptr<SoundData>& record) {
  engine::AudioSource* source =
      SoundMixGroup::GetAudioSourceByMixGroupName(SoundMixGroup::GetMixGroupName(record->key));
  if (!source) return;
  source->clip = record->audioClip;
  PlayAudioSound(source);
}

void SoundManager::PlayDialog(const std::string& url) {
  auto record = GetSoundData(url);
  // A cached record judged in need of removal is dropped, so the request below loads afresh; any
  // other cached record plays without a new load.
  if (CheckNeedRemoveSoundData(record)) {
    RemoveSoundData(url);
  } else if (record) {
    PlayOnChannelOf(record);
    return;
  }
  // A late load must not reach a destroyed manager, so the callback tests this Ref first.
  engine::Ref<SoundManager> self(this);
  LoadAudioClip(url, [self](const std::shared_ptr<SoundData>& d) { if (self) self->PlayOnChannelOf(d); }, nullptr);
}

void SoundManager::StopDialog() { StopChannel(SoundMixGroup::Mix_Group_Speek_Music); }

void SoundManager::PlayWorlkSound() { StopChannel(SoundMixGroup::Mix_Group_Move_Effect_Music); }

void SoundManager::StopWorlk() { StopChannel(SoundMixGroup::Mix_Group_Move_Effect_Music); }

void SoundManager::PlaySceneBGM(const std::string& url) {
  if (cacheBGSound && cacheBGSound->key == url) {
    // Asking again for music that is loaded changes nothing, so it does not restart. The url is
    // compared exactly here, with case, unlike in cacheSounds.
    if (cacheBGSound->isLoaded()) return;
    cacheBGSound->ClearBGM();
    cacheBGSound.reset();
  }
  engine::Ref<SoundManager> self(this);
  LoadBGMAudioClip(
      url,
      [self](const std::shared_ptr<SoundData>& d) {
        // Music asked for later replaces this one: a late load of the earlier music plays nothing.
        if (self && self->cacheBGSound == d) self->PlayOnChannelOf(d);
      },
      nullptr);
}

void SoundManager::LoadBGMAudioClip(const std::string& url, DataCallback fnComplete, DataCallback fnIOError) {
  // Only a loaded record of the same url is kept. In other cases a new one takes its place, and
  // that change of identity is how PlaySceneBGM's callback recognises outdated music.
  if (!(cacheBGSound && cacheBGSound->key == url && cacheBGSound->isLoaded())) {
    if (cacheBGSound) cacheBGSound->ClearBGM();
    cacheBGSound = std::make_shared<SoundData>();
    cacheBGSound->key = url;
  }
  RequestOn(cacheBGSound, std::move(fnComplete), std::move(fnIOError), nullptr);
}

void SoundManager::ClearBGM() {
  StopChannel(SoundMixGroup::Mix_Group_BG_Music);
  if (cacheBGSound) cacheBGSound->ClearBGM();
  // With the record gone, the next PlaySceneBGM loads and plays even the same url again.
  cacheBGSound.reset();
}

std::string SoundManager::GetSoundUrlByTypeID(int typeID) {
  engine::lua::LuaTable row = LuaConfigHelp::GetDBTableSingleConfig("audioEffectMusic", typeID);
  // An unknown id gives an empty url, which callers have to expect.
  if (!row) return "";
  return UrlManager::GetSoundUrl(row.Get<std::string>("soundUrl"));
}
