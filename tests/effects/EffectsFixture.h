#pragma once
// Effects on real parts: the module fixture's Lua state, loader and packed bundles, with the
// battle's script tables (DB[name]) for the effect rows, the loader's folder rule for "Effect" set
// as the start-up sets it, and the effect caches and pool emptied around each test.
#include <string>

#include "assets/BaseLoader.h"
#include "battle/config/BattleConfigs.h"
#include "core/config/LuaConfigHelp.h"
#include "effects/EffectManager.h"
#include "effects/EffectThing.h"
#include "effects/UEffectMovie.h"
#include "effects/image/ShaderManager.h"
#include "engine/render/Material.h"
#include "tests/battle/BattleTestFixture.h"
#include "tests/core/module/ModuleTestFixture.h"

class EffectsTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    LoadUtil::AssetBundleLoader::AddAutoDecodeUrl("Effect");
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    state->DoString(kBattleTablesScript, "=BattleTables");
    ResetEffects();
  }
  void TearDown() override {
    ResetEffects();
    BattleConfigs::ResetForTest();
    LuaConfigHelp::ResetForTest();
    ModuleTest::TearDown();
  }
  static void ResetEffects() {
    EffectManager::ins()->Reset();
    EffectThing::ClearAllCache();
    EffectThing::dicEffectLifeTime.clear();
    UEffectMovie::ClearAllCache();
    UEffectMovie::dicEffectLifeTime.clear();
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
  }
  void Lua(const std::string& chunk) { state->DoString(chunk, "=test"); }
  int Count(engine::LogType type) const { return CountLogs(type); }
  bool Logged(engine::LogType type, const std::string& part) const { return CountLogs(type, part) > 0; }

  // An effect bundle "Effect/<name>.tavno3d" holding one template of that name with the given
  // components and children (JSON array texts).
  void Effect(const std::string& name, const std::string& components, const std::string& children = "[]") {
    Source("Effect/" + name + ".tavno3d/" + name + ".prefab",
           R"({"name": ")" + name + R"(", "components": )" + components + R"(, "children": )" + children + "}");
  }
  // A particle system component lasting duration + startLifetime + startDelay.
  static std::string Particles(float duration, float startLifetime, float startDelay = 0) {
    return R"({"type": "ParticleSystem", "fields": {"duration": )" + std::to_string(duration) + R"(, "startLifetime": )" +
           std::to_string(startLifetime) + R"(, "startDelay": )" + std::to_string(startDelay) + "}}";
  }
  // Loads an effect bundle into the loader's cache.
  void LoadBundle(const std::string& url) {
    bool done = false;
    loader->Load(std::vector<std::string>{url}, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
  engine::GameObject* Root(const std::string& name = "root") { return engine::GameObject::Create(name); }
};
