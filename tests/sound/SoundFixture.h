/*
 * Prepares for each test a small set of silent clips that can really be loaded and played. SetUp
 * resets the static sound and engine state, then Pack writes the WAV files, packs them, registers
 * the resulting version record and points a new GameLoader at the package. No SoundManager is
 * created here; a test or derived fixture does that after storing any preferences the manager
 * should read. Tests then advance time with Frames or Until and read the outcome from the
 * AudioOutput event log through Plays and LastPlay.
 */
#pragma once
// A sound manager over real bundles of audio clips packed by the packer, loaded through the shared
// loader on the virtual clock, with the built-in mixer and the preferences in a temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetVersion.h"
#include "assets/GameLoader.h"
#include "core/base/LogEnableVars.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIEventListener.h"
#include "sound/BattleFieldSoundManager.h"
#include "sound/SoundHelps.h"
#include "sound/SoundManager.h"
#include "sound/SoundBindings.h"
#include "sound/SoundMixGroup.h"
#include "tests/assets/AssetFixture.h"

namespace soundtest {

using namespace assettest;

// A mono 16-bit WAV of the given length at 8 kHz.
inline std::string Wav(double seconds) {
  const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * rate), bytes = samples * 2;
  std::string w;
  // Both writers put the low byte first, as WAV requires: 8000 is 0x1F40 and becomes 40 1F 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
  w += "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 44 header bytes less 8 gives 36. A 0.5 s
  // clip has 4000 samples, so 8000 data bytes and a size of 8036.
  u32(36 + bytes);
  w += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  w += "data";
  u32(bytes);
  w.append(bytes, '\0');
  return w;
}

inline const char* kMixer = R"({"groups": [{"name": "Master", "children": [
  {"name": "BGMusic"}, {"name": "UIEffectMusic"}, {"name": "PlayerSkillEffectMusic"}, {"name": "EffectMusic"},
  {"name": "SpeekMusic"}, {"name": "Other", "children": [{"name": "MoveEffectMusic"}]}]}]})";

class SoundFixture : public AssetFixture {
 protected:
  // withMixer and clips are read here, so a derived fixture must change them before calling this.
  // One frame is 0.1 s, so a 0.5 s clip spans five frames.
  void SetUp() override {
    AssetFixture::SetUp();
    engine::Application::UseVirtualClock(0.1);
    engine::Application::SetDataPath(dir.string());
    engine::Application::SetPersistentDataPath(dir.string());
    engine::PlayerPrefs::Unload();
    engine::AudioOutput::Clear();
    SoundMixGroup::ResetForTest();
    SoundHelps::ResetForTest();
    BattleFieldSoundManager::ResetForTest();
    if (withMixer) WriteFile(dir / "Resources/SoundMixer.mixer.json", kMixer);
    Pack();
  }
  void TearDown() override {
    LogEnableVars::enableLoadLog = false;
    // current() leaves a missing manager missing, whereas ins() would create one just to dispose
    // it.
    if (SoundManager* m = SoundManager::current()) m->Dispose();
    engine::UIEventListener::onSoundManagerEventPlayOneShot2DHandler = nullptr;
    SoundMixGroup::ResetForTest();
    SoundHelps::ResetForTest();
    engine::PlayerPrefs::Unload();
    AssetFixture::TearDown();
  }
  void Pack() {
    auto src = dir / "src";
    for (const auto& [path, seconds] : clips) WriteFile(src / path, Wav(seconds));
    std::string out;
    // A failed ASSERT leaves Pack alone, so the version record and the loader below stay unset
    // while the calling SetUp carries on.
    ASSERT_EQ(RunAssetPack("--src " + Quote(src.string()) + " --package " + Quote((dir / "pkg").string()), &out), 0)
        << out;
    AssetVersion::instance()->Init(
        std::make_shared<com::orbix::proto::ResouceVersion>(ReadRecord(dir / "pkg/version.dat")), nullptr);
    GameVars::isSplitAsset = false;
    GameVars::isAssetBundleEncrypt = false;
    auto* loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    loader->BaseUrl = (dir / "pkg").string() + "/";
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Application::RunFrame();
  }
  static bool Until(const std::function<bool()>& pred) { return RunFramesUntil(pred, 200); }
  // The recorded plays of a clip (one-shots included).
  static int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& e : engine::AudioOutput::events())
      if (e.kind != engine::AudioEvent::Kind::Stop && e.clip == clip) ++n;
    return n;
  }
  // Null if the clip was never played. The result points into the event log, so read it before
  // running more frames.
  static const engine::AudioEvent* LastPlay(const std::string& clip) {
    const engine::AudioEvent* last = nullptr;
    for (const auto& e : engine::AudioOutput::events())
      if (e.kind != engine::AudioEvent::Kind::Stop && e.clip == clip) last = &e;
    return last;
  }

  bool withMixer = true;
  // Each path is bundle url plus clip file: "Sound/Effect/click.tavno3d" is requested, and "click"
  // is the name in the events. Two bundles hold a clip named "hit", which Plays and LastPlay
  // cannot tell apart.
  std::vector<std::pair<std::string, double>> clips = {
      {"Sound/Effect/click.tavno3d/click.wav", 0.5},   {"Sound/BGM/home1.tavno3d/home1.wav", 3.0},
      {"Sound/BGM/fight1.tavno3d/fight1.wav", 1.0},    {"Sound/BGM/fight2.tavno3d/fight2.wav", 1.0},
      {"Sound/BGM/login.tavno3d/login.wav", 1.0},      {"Sound/Battle/hit.tavno3d/hit.wav", 2.0},
      {"Sound/Dialog/talk.tavno3d/talk.wav", 1.0},     {"Sound/PlayerSkill/wall.tavno3d/wall.wav", 0.3}, {"Sound/PlayerSkill/hit.tavno3d/hit.wav", 2.0},
      {"Sound/Misc/odd.tavno3d/odd.wav", 0.3}};
};

}  // namespace soundtest
