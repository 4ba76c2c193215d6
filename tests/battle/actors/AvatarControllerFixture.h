/*
 * Gives the avatar and damage-number tests a small, repeatable game world. The bundles are packed
 * from text sources the first time a test asks for one and are then shared by the whole program,
 * while the engine, the global variables, the loader and the battle field are built anew for each
 * test. A test first calls Hold for a url and then starts a component on it, so the load finds its
 * bundle at once. Messages logged meanwhile collect in two lists, so a test can check how many
 * errors came and what they said.
 */
#pragma once
// The avatars' and damage numbers' world: bundles packed by tools/assetpack (a model whose
// skeleton holds the actors' animations with set durations, a model without a skeleton, the
// battle's module bundle with the tip and hp-bar templates and two bitmap fonts), held by the
// asset loader as a finished load would leave them; a battle field manager (never started) whose
// clock gives the fight speed; the UI root's layer; 30 frames a second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "assets/LoaderTools.h"
#include "battle/FightTickUtils.h"
#include "battle/actors/DamageTipItem.h"
#include "effects/EffectsComponents.h"
#include "battle/field/BattleFieldManager.h"
#include "core/base/GameVars.h"
#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/ui/UIRoot.h"
#include "tests/assets/AssetTestKit.h"
#include "tests/support/TempDir.h"

namespace avatartest {

namespace fs = std::filesystem;

inline const char* kOrcUrl = "AvatarRes/Model/Model_Orc.tavno3d";
inline const char* kBareUrl = "AvatarRes/Model/Model_Bare.tavno3d";
inline const char* kModuleUrl = "UI/ModuleUI/BattleFieldModule.bundle.tavno3d";

// Packs the sources once per test program; the bundle files by loader url.
inline const std::map<std::string, std::string>& PackedBundles() {
  // Declared before the map because the packing below writes into it. Both are function statics,
  // so the lambda reaches the directory without a capture and the paths stay usable for later
  // tests.
  static test::TempDir dir;
  static std::map<std::string, std::string> files = [] {
    // The tests work out frame counts from these durations: "Attack" at 1 s and the speed of 1.2
    // ends after 1 / 1.2 s, that is 25 frames. Changing a duration means working those counts out
    // again.
    dir.Write("src/AvatarRes/Model/Model_Orc.tavno3d/Orc.skel", R"({"name": "Orc",
      "animations": [{"name": "Standby", "duration": 1.0}, {"name": "Run", "duration": 0.8},
                     {"name": "Attack", "duration": 1.0}, {"name": "Die", "duration": 1.2},
                     {"name": "Die01", "duration": 0.6}, {"name": "Die02", "duration": 0.7},
                     {"name": "Die03", "duration": 0.9}],
      "bones": [{"name": "hit", "x": 4, "y": 96}]})");
    // The position and the scale of 2 are set on purpose to something other than the defaults, so
    // a test can see the controller put them back to 0 and 1. The skeleton sits on a child, so it
    // has to be searched for below the root.
    dir.Write("src/AvatarRes/Model/Model_Orc.tavno3d/Orc.prefab", R"({"name": "Orc", "position": [5, 6, 0],
      "scale": [2, 2, 2], "children": [
      {"name": "spine", "components": [
        {"type": "SkeletonAnimation", "fields": {"skeletonData": "Orc", "timeScale": 1.2}},
        {"type": "MeshRenderer", "fields": {"sharedMaterials": [
          {"name": "orc", "renderQueue": 3000, "colors": {"_BaseColor": [1, 1, 1, 1]}}]}}]}]})");
    dir.Write("src/AvatarRes/Model/Model_Orc.tavno3d/bundle.json", R"({"mainAsset": "Orc.prefab"})");
    // The child carries no components, so the load succeeds but a search for a skeleton finds
    // nothing.
    dir.Write("src/AvatarRes/Model/Model_Bare.tavno3d/Bare.prefab", R"({"name": "Bare", "children": [{"name": "x"}]})");
    dir.Write("src/AvatarRes/Model/Model_Bare.tavno3d/bundle.json", R"({"mainAsset": "Bare.prefab"})");
    const std::string m = "src/UI/ModuleUI/BattleFieldModule.bundle.tavno3d/";
    dir.Write(m + "NormalNumber.font", R"({"name": "NormalNumber", "size": 30, "advance": 15})");
    dir.Write(m + "RedNumber.font", R"({"name": "RedNumber", "size": 30, "advance": 18})");
    dir.Write(m + "DamageTipItem.prefab", R"({"name": "DamageTipItem", "id": "tip", "active": false, "components": [
      {"type": "UILabel", "fields": {"fontSize": 30, "text": "0"}},
      {"type": "DamageTipItem", "fields": {"textDamage": {"$ref": "tip"},
                                           "normalFont": "NormalNumber", "redFont": "RedNumber"}}]})");
    dir.Write(m + "BattleFieldMonsterHp.prefab", R"({"name": "BattleFieldMonsterHp", "children": [
      {"name": "bar", "id": "bar", "components": [{"type": "UIProgressBar", "fields": {}}]},
      {"name": "view", "components": [{"type": "CharacterHpView", "fields": {"hpProgressBar": {"$ref": "bar"}}}]}]})");
    std::string listing;
    int rc = assettest::RunAssetPack("--src '" + dir.file("src") + "' --package '" + dir.file("package") + "'", &listing);
    // An EXPECT, because the fatal ASSERT macros return without a value and this lambda has to
    // return the map. If packing fails, the tool's output is printed here and Hold then stops at
    // the missing url.
    EXPECT_EQ(rc, 0) << listing;
    return assettest::PackedFiles(listing, dir.file("package"));
  }();
  return files;
}

class AvatarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::Reset();
    // One frame is 1/30 s whatever the machine's speed, so RunFrames(30) is one second of game
    // time.
    engine::Application::UseVirtualClock(1.0 / 30);
    // The prefabs name their components as text, so the types are registered before a bundle is
    // instantiated.
    RegisterActorViewComponents();
    RegisterEffectsComponents();
    GameVars::ResetForTest();
    AssetBundleEncrypt::ApplyBundleHead();
    // Fixed seeds for both generators, so random choices repeat from run to run.
    engine::Random::InitState(7);
    engine::Random::InitPresentationState(11);
    // The callback captures this fixture, so its id is kept for TearDown to remove it. Exceptions
    // count as errors; plain log messages are dropped.
    logId_ = engine::Debug::AddLogCallback([this](const std::string& t, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(t);
      if (type == engine::LogType::Warning) warnings.push_back(t);
    });
    GameVars::loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    engine::GameObject* ui = engine::GameObject::Create("UI Root");
    ui->layer = 8;
    GameVars::uiRoot = ui->AddComponent<engine::UIRoot>();
    holder = engine::GameObject::Create("BattleField");
    // Switched off before the manager is added, which keeps the manager from starting while its
    // fields stay usable.
    holder->SetActive(false);
    field = holder->AddComponent<BattleFieldManager>();
    field->fightTickUtils = std::make_unique<FightTickUtils>();
  }
  // The log callback goes last: messages logged during the resets still reach the lists, which
  // live until the fixture is destroyed.
  void TearDown() override {
    engine::Application::Reset();
    GameVars::ResetForTest();
    engine::Debug::RemoveLogCallback(logId_);
  }

  // The loader holds the bundle of that url, as a finished load leaves it.
  void Hold(const std::string& url) {
    auto it = PackedBundles().find(url);
    ASSERT_NE(it, PackedBundles().end()) << url;
    std::string err;
    auto bundle = engine::AssetBundle::LoadFromFile(it->second, &err);
    ASSERT_TRUE(bundle) << err;
    GameVars::loader->data[LoadUtil::LoaderTools::ConvertUrl(url)] = LoadUtil::AssetReference::Create(bundle);
  }

  // A child "Avatar" of a new actor object, under the UI root.
  engine::GameObject* NewAvatarObject() {
    engine::GameObject* actor = engine::GameObject::Create("Actor");
    actor->transform()->SetParent(GameVars::uiRoot->transform(), false);
    engine::GameObject* avatar = engine::GameObject::Create("Avatar");
    avatar->transform()->SetParent(actor->transform(), false);
    return avatar;
  }

  // The new factor is stored before the message goes out, as the receivers work out their speed
  // again on receiving it. The message travels down from the UI root, so an actor has to hang
  // below that root to hear it.
  void SetFightSpeed(float s) {
    field->fightTickUtils->timeScale = s;
    GameVars::uiRoot->gameObject()->BroadcastMessage("FightTimeScaleUpdate");
  }

  engine::GameObject* holder = nullptr;
  BattleFieldManager* field = nullptr;
  std::vector<std::string> errors, warnings;

 private:
  int logId_ = 0;
};

}  // namespace avatartest
