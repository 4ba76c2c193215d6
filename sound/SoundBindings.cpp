/*
 * Exposes the sound classes and the engine's audio types to Lua. BindAudio registers the engine
 * types, then RegisterSoundBindings registers the sound classes, passing most calls straight to
 * the C++ methods. Small adapters stand where a script needs something different: FromScript turns
 * script functions into record callbacks, and HandedSoundPlayer ties a played sound's userdata to
 * one hand-out of a pooled player. Names given to Method, Property and Params are what scripts
 * see, so changing one, odd spellings included, breaks the scripts that use it.
 */
#include "sound/SoundBindings.h"

#include "engine/audio/AudioSource.h"
#include "engine/lua/ClassBinder.h"
#include "sound/BGMNameHelps.h"
#include "sound/BattleFieldSoundManager.h"
#include "sound/SoundHelps.h"
#include "sound/SoundManager.h"
#include "sound/SoundMixGroup.h"

// A player as PlaySound hands it to the scripts: its userdata lives as long as this hand-out, so
// a script that keeps it after the player went back to the pool holds a dead value (a script
// error on use, ignored with a warning when returned), never another caller's player.
struct HandedSoundPlayer {
  // Null is allowed and reaches the script as nil.
  SoundPlayer* player = nullptr;
};

namespace engine::lua {
template <>
struct Stack<HandedSoundPlayer> {
  // Teaches the binder to push this wrapper as a return value. The script receives an object of
  // the SoundPlayer class, so the methods bound for SoundPlayer work on it.
  static void Push(lua_State* L, const HandedSoundPlayer& h) {
    if (!h.player) {
      lua_pushnil(L);
      return;
    }
    // The life passed is the one of this hand-out, not of the component: the component survives
    // its return to the pool, so its own life would keep an old userdata usable after the player
    // went to someone else.
    ObjectTable::Of(L)->Push(L, h.player, &TypeOf<SoundPlayer>(), h.player, h.player->handOutLife(), nullptr);
  }
};
namespace detail {
// Gives the wrapper the same type word as a plain SoundPlayer pointer, so the wrapper itself does
// not show up wherever the binder names types.
template <>
struct TypeWord<HandedSoundPlayer> {
  static std::string Get() { return TypeWord<SoundPlayer*>::Get(); }
};
}  // namespace detail
}  // namespace engine::lua

namespace {
using engine::lua::Class;
using Fn = std::function<void()>;
using DataFn = std::function<void(std::shared_ptr<SoundData>)>;

// Adapts a script function, which takes the record by value, to the callback type of SoundData,
// which takes it by const reference.
SoundData::Callback FromScript(DataFn f) {
  // An absent function must stay null: AddCallBack and RequestOn skip null callbacks, while a
  // wrapper around an empty function would pass their test and throw std::bad_function_call when
  // called.
  if (!f) return nullptr;
  return [f = std::move(f)](const std::shared_ptr<SoundData>& d) { f(d); };
}

// Registers the engine's clip, mixer group, mixer and source classes, which the sound classes use
// in their own properties and arguments.
void BindAudio(engine::lua::State& s) {
  // The clip's properties are given getters only. The load state is cast, so scripts compare it
  // with the enum's number.
  Class<engine::AudioClip>(s, "AudioClip")
      .Property("name", +[](engine::AudioClip& c) { return c.name; })
      .Property("length", &engine::AudioClip::length)
      .Property("channels", +[](engine::AudioClip& c) { return c.channels; })
      .Property("frequency", +[](engine::AudioClip& c) { return c.frequency; })
      .Property("loadState", +[](engine::AudioClip& c) { return static_cast<int>(c.loadState); })
      .Method("LoadAudioData", &engine::AudioClip::LoadAudioData);
  Class<engine::AudioMixerGroup>(s, "AudioMixerGroup")
      .Property("name", +[](engine::AudioMixerGroup& g) { return g.name; });
  Class<engine::AudioMixer>(s, "AudioMixer")
      .Method("FindMatchingGroups", &engine::AudioMixer::FindMatchingGroups)
      .Params("subPath");
  // Component is named as the base class, here as for SoundPlayer and SoundManager, so the binder
  // knows how these types relate.
  Class<engine::AudioSource, engine::Component>(s, "AudioSource")
      .Field("clip", &engine::AudioSource::clip)
      .Field("volume", &engine::AudioSource::volume)
      .Field("mute", &engine::AudioSource::mute)
      .Field("loop", &engine::AudioSource::loop)
      .Field("spatialBlend", &engine::AudioSource::spatialBlend)
      .Field("outputAudioMixerGroup", &engine::AudioSource::outputAudioMixerGroup)
      .Field("spread", &engine::AudioSource::spread)
      .Field("dopplerLevel", &engine::AudioSource::dopplerLevel)
      .Field("minDistance", &engine::AudioSource::minDistance)
      .Field("maxDistance", &engine::AudioSource::maxDistance)
      .Property("isPlaying", &engine::AudioSource::isPlaying)
      .Method("Play", &engine::AudioSource::Play)
      .Method("Stop", &engine::AudioSource::Stop)
      .Method("PlayOneShot", +[](engine::AudioSource& a, std::shared_ptr<engine::AudioClip> c, float scale) {
        // The lambda fixes the signature at a shared clip and a scale, and both go unchanged to
        // the source.
        a.PlayOneShot(c, scale);
      })
      .Params("oneShot", "volumeScale");
}
}  // namespace

// Must run on a state before its scripts use any of these classes. Each block below registers one
// class; a Params line names the arguments of the method just before it, so the two have to be
// moved or changed together.
void RegisterSoundBindings(engine::lua::State& state) {
  BindAudio(state);
  // Records are shared with the manager's cache, so a script calling Clear destroys the clip for
  // the other users of that record, while ClearBGM only lets go of it. AddCallBack passes no owner
  // here: the same function added twice is called twice, and RemoveCallBacks, which is not bound,
  // could not find it by owner.
  Class<SoundData>(state, "SoundData")
      .Property("key", +[](SoundData& d) { return d.key; })
      .Property("audioClip", +[](SoundData& d) { return d.audioClip; })
      .Property("isLoading", +[](SoundData& d) { return d.isLoading; })
      .Property("isLoaded", &SoundData::isLoaded)
      .Method("AddCallBack", +[](SoundData& d, DataFn f, bool isOnComplete) { d.AddCallBack(FromScript(f), isOnComplete); })
      .Params("callback", "isOnComplete")
      .Method("TriggerCallBack", &SoundData::TriggerCallBack)
      .Params("isOnComplete")
      .Method("Clear", &SoundData::Clear)
      .Method("ClearBGM", &SoundData::ClearBGM);
  // Playback state such as isPlay, url and the times is given getters only; preLoadKey and
  // Is3dSound can be set. The hand-out calls BeginHandOut, EndHandOut and poolToken are left out,
  // so the manager alone moves a player in and out of the pool. Create returns a plain player
  // without the hand-out wrapper that PlaySound uses.
  Class<SoundPlayer, engine::Component>(state, "SoundPlayer")
      .StaticMethod("Create", &SoundPlayer::Create)
      .Property("audioSource", +[](SoundPlayer& p) { return p.audioSource.get(); })
      .Property("isLoaded", +[](SoundPlayer& p) { return p.isLoaded; })
      .Property("url", +[](SoundPlayer& p) { return p.url; })
      .Property("isPlay", +[](SoundPlayer& p) { return p.isPlay; })
      .Field("preLoadKey", &SoundPlayer::preLoadKey)
      .Property("startPlayTime", +[](SoundPlayer& p) { return p.startPlayTime; })
      .Property("totalTime", +[](SoundPlayer& p) { return p.totalTime; })
      .Property("Is3dSound", &SoundPlayer::Is3dSound, &SoundPlayer::SetIs3dSound)
      .Method("Load", &SoundPlayer::Load)
      .Params("url")
      .Method("Play", &SoundPlayer::Play)
      .Method("Stop", &SoundPlayer::Stop)
      .Method("Clear", &SoundPlayer::Clear)
      .Method("SetVolumInfo", &SoundPlayer::SetVolumInfo)
      .Params("audio")
      .Method("UpdateVolumInfo", &SoundPlayer::UpdateVolumInfo)
      .Method("SetSoundAreaDistance", &SoundPlayer::SetSoundAreaDistance)
      .Params("minDistance", "maxDistance");
  // Reading ins creates the manager when there is none. The volume and mute properties go through
  // the manager's setters, so an assignment from a script also reaches the channels and the
  // playing sounds, and a volume is stored in the player preferences as well.
  Class<SoundManager, engine::Component>(state, "SoundManager")
      .StaticProperty("ins", &SoundManager::ins)
      .StaticMethod("Create", &SoundManager::Create)
      .StaticMethod("GetSoundUrlByTypeID", &SoundManager::GetSoundUrlByTypeID)
      .Params("typeID")
      .StaticMethod("CheckNeedRemoveSoundData", &SoundManager::CheckNeedRemoveSoundData)
      .Params("data")
      .Method("Dispose", &SoundManager::Dispose)
      .Property("rootTrans", &SoundManager::rootTrans)
      .Property("AudioSource2D", &SoundManager::AudioSource2D)
      .Property("SceneSource2D", &SoundManager::SceneSource2D)
      .Property("DialogSource2D", &SoundManager::DialogSource2D)
      .Property("sceneVolume", &SoundManager::sceneVolume, &SoundManager::SetSceneVolume)
      .Property("audioVolume", &SoundManager::audioVolume, &SoundManager::SetAudioVolume)
      .Property("sceneMute", &SoundManager::sceneMute, &SoundManager::SetSceneMute)
      .Property("audioMute", &SoundManager::audioMute, &SoundManager::SetAudioMute)
      .Property("isSendReport", +[](SoundManager& m) { return m.isSendReport; })
      .Property("cacheBGSound", +[](SoundManager& m) { return m.cacheBGSound; })
      .Method("InitVolume", &SoundManager::InitVolume)
      .Method("UpdateAllVolume", &SoundManager::UpdateAllVolume)
      .Method("PlaySound", +[](SoundManager& m, const std::string& url, Fn callBack, Fn fnIOError) {
        // Either callback may be missing, as the manager tests each before the call. The result is
        // wrapped so that the script's hold ends with this hand-out; returning the bare pointer
        // would lose that protection.
        return HandedSoundPlayer{m.PlaySound(url, std::move(callBack), std::move(fnIOError))};
      })
      .Params("url", "callBack", "fnIOError")
      .Method("PlayOneShot2D", &SoundManager::PlayOneShot2D)
      .Params("url", "volumeScale")
      .Method("PlayOneShot", &SoundManager::PlayOneShot)
      .Params("audioSource", "url", "volumeScale")
      .Method("HandlerPlayEnd", &SoundManager::HandlerPlayEnd)
      .Params("player")
      .Method("RecoverSoundPlayer", &SoundManager::RecoverSoundPlayer)
      .Params("player")
      .Method("ClearAll", &SoundManager::ClearAll)
      .Method("LoadAudioClip", +[](SoundManager& m, const std::string& url, DataFn ok, DataFn err) {
        // Loads only, without playing. If the clip is already cached, the completion function runs
        // before this call returns.
        m.LoadAudioClip(url, FromScript(ok), FromScript(err));
      })
      .Params("url", "fnComplete", "fnIOError")
      .Method("GetSoundData", &SoundManager::GetSoundData)
      .Params("url")
      .Method("RemoveSoundData", &SoundManager::RemoveSoundData)
      .Params("url")
      .Method("PlayAudioSound", &SoundManager::PlayAudioSound)
      .Params("audioSource")
      .Method("PlayAudioSoundOneShot", &SoundManager::PlayAudioSoundOneShot)
      .Params("audioClip", "audioSource", "volumeScale")
      .Method("PlayDialog", &SoundManager::PlayDialog)
      .Params("url")
      .Method("StopDialog", &SoundManager::StopDialog)
      .Method("PlayWorlkSound", &SoundManager::PlayWorlkSound)
      .Method("StopWorlk", &SoundManager::StopWorlk)
      .Method("PlaySceneBGM", &SoundManager::PlaySceneBGM)
      .Params("url")
      .Method("LoadBGMAudioClip", +[](SoundManager& m, const std::string& url, DataFn ok, DataFn err) {
        // Replaces the manager's single music record unless the same url is already loaded, and
        // does not start the music by itself.
        m.LoadBGMAudioClip(url, FromScript(ok), FromScript(err));
      })
      .Params("url", "fnComplete", "fnIOError")
      .Method("ClearBGM", &SoundManager::ClearBGM);
  // The channel names are exposed through getters, so a script reads the current C++ strings and
  // need not repeat them. Apart from InitAudioSourceList, which works on the instance, the methods
  // are static and mostly take one of these names to find their channel.
  Class<SoundMixGroup>(state, "SoundMixGroup")
      .StaticProperty("ins", &SoundMixGroup::ins)
      .StaticProperty("audioMixer", &SoundMixGroup::audioMixer)
      .StaticProperty("Mix_Group_BG_Music", [] { return SoundMixGroup::Mix_Group_BG_Music; })
      .StaticProperty("Mix_Group_UI_Effect_Music", [] { return SoundMixGroup::Mix_Group_UI_Effect_Music; })
      .StaticProperty("Mix_Group_Player_Skill_Effect_Music",
                      [] { return SoundMixGroup::Mix_Group_Player_Skill_Effect_Music; })
      .StaticProperty("Mix_Group_Effect_Music", [] { return SoundMixGroup::Mix_Group_Effect_Music; })
      .StaticProperty("Mix_Group_Pet_Skill_Effect_Music", [] { return SoundMixGroup::Mix_Group_Pet_Skill_Effect_Music; })
      .StaticProperty("Mix_Group_Move_Effect_Music", [] { return SoundMixGroup::Mix_Group_Move_Effect_Music; })
      .StaticProperty("Mix_Group_Scene_Effect_Music", [] { return SoundMixGroup::Mix_Group_Scene_Effect_Music; })
      .StaticProperty("Mix_Group_Speek_Music", [] { return SoundMixGroup::Mix_Group_Speek_Music; })
      .StaticProperty("Mix_Group_Master", [] { return SoundMixGroup::Mix_Group_Master; })
      .Method("InitAudioSourceList", &SoundMixGroup::InitAudioSourceList)
      .Params("parent")
      .StaticMethod("CreateAudioSourceGoAndCacheComponent", &SoundMixGroup::CreateAudioSourceGoAndCacheComponent)
      .Params("parent", "name", "loop", "volume", "spatialBlend")
      .StaticMethod("GetOutAudioMixerGroup", &SoundMixGroup::GetOutAudioMixerGroup)
      .Params("name")
      .StaticMethod("GetAudioSourceByMixGroupName", &SoundMixGroup::GetAudioSourceByMixGroupName)
      .Params("name")
      .StaticMethod("SetAudioSourceVolume", &SoundMixGroup::SetAudioSourceVolume)
      .Params("name", "volume")
      .StaticMethod("SetAudioSourceMute", &SoundMixGroup::SetAudioSourceMute)
      .Params("name", "mute")
      .StaticMethod("SetAudioSourceLoop", &SoundMixGroup::SetAudioSourceLoop)
      .Params("name", "loop")
      .StaticMethod("SetAudioSourceSpatialBlend", &SoundMixGroup::SetAudioSourceSpatialBlend)
      .Params("name", "blend")
      .StaticMethod("GetMixGroupName", &SoundMixGroup::GetMixGroupName)
      .Params("url");
  // Shared is bound instead of ins, so the binder gets the owning pointer and not a bare one.
  // curSceneId has a getter only: scripts change it through OnEnterScene, which also ends the
  // pooled sounds and starts the scene's music.
  Class<SoundHelps>(state, "SoundHelps")
      .StaticProperty("ins", &SoundHelps::Shared)
      .Property("curSceneId", +[](SoundHelps& h) { return h.curSceneId; })
      .Method("OnEnterScene", &SoundHelps::OnEnterScene)
      .Params("sceneId")
      .Method("PlayBGMSound", &SoundHelps::PlayBGMSound)
      .Method("PlayUIEffectSound", &SoundHelps::PlayUIEffectSound)
      .Params("soundSceneId");
  // Script calls use the same instance as the battle code and so share its record of last starts:
  // a name a script has just played is held back for the battle too, and the other way round.
  Class<BattleFieldSoundManager>(state, "BattleFieldSoundManager")
      .StaticProperty("ins", &BattleFieldSoundManager::Shared)
      .Method("PlaySkillReleaseSound", &BattleFieldSoundManager::PlaySkillReleaseSound)
      .Params("characterTypeId", "skillIndex")
      .Method("PlaySkillHitSound", &BattleFieldSoundManager::PlaySkillHitSound)
      .Params("characterTypeId", "skillIndex")
      .Method("PlaySound", &BattleFieldSoundManager::PlaySound)
      .Params("name")
      .Method("PlayWallHurtEffect", &BattleFieldSoundManager::PlayWallHurtEffect)
      .Method("PlayWallRecoverHpEffect", &BattleFieldSoundManager::PlayWallRecoverHpEffect);
}
