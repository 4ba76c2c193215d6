// The shader registry over the common shader bundle packed by tools/assetpack and loaded by the
// shared loader: the bundle taken once, shaders by asset name with the engine's lookup behind, the
// property ids, and the script surface.
#include "effects/image/ShaderManager.h"
#include "effects/image/ImageBindings.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// Path of the packed bundle as the loader knows it, and also the folder under which the test
// sources are placed.
const char* kShaders = "Shader/S_Common.tavno3d";

// The registry is a static instance that keeps its bundle, so it is reset on both sides of each
// test. The known shaders are emptied as well, so a fallback finds only what the test itself
// added.
class ShaderManagerTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
  }
  void TearDown() override {
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
    ModuleTest::TearDown();
  }
  // Starts the load and runs frames until the callback has come. ReadyShaders can find the bundle
  // only after that. A failed ASSERT in here leaves this helper but not the calling test.
  void LoadShaders() {
    bool done = false;
    loader->Load(std::vector<std::string>{kShaders}, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
  // The file name MobileBloom is the asset name, while the name inside the JSON is the shader's
  // own. Neither asset is called S_Common, so the loader keeps the bundle itself as its value.
  void SourceShaders() {
    Source(std::string(kShaders) + "/MobileBloom.shader", R"({"name": "ImageEffect/MobileBloom"})");
    Source(std::string(kShaders) + "/Lit.prefab", R"({"name": "Lit"})");
  }
};

TEST_F(ShaderManagerTest, TheBundleIsTakenOnceAndLookupsFallBackToTheEngine) {
  SourceShaders();
  PackAndLoad();
  // This shader has the same name as the one in the bundle, so only comparing the pointers tells
  // which source answered.
  engine::ShaderPtr known = engine::Shader::AddKnown("ImageEffect/MobileBloom");
  ShaderManager* m = ShaderManager::instance();
  EXPECT_EQ(ShaderManager::instance(), m) << "one instance";

  // Before the bundle is found: the engine's shader of that name, or none, and no failure.
  EXPECT_EQ(m->LoadShader("ImageEffect/MobileBloom", "MobileBloom"), known);
  EXPECT_EQ(m->LoadShader("Nowhere/Shader", "Shader"), nullptr);
  // A call that finds nothing leaves the bundle empty and does not count as done, so a later call
  // can still succeed.
  m->ReadyShaders();
  EXPECT_FALSE(m->bundle) << "not loaded yet";

  LoadShaders();
  m->ReadyShaders();
  ASSERT_TRUE(m->bundle);
  engine::AssetBundlePtr kept = m->bundle;
  engine::ShaderPtr fromBundle = m->LoadShader("ImageEffect/MobileBloom", "MobileBloom");
  ASSERT_TRUE(fromBundle);
  EXPECT_NE(fromBundle, known) << "the bundle's asset first";
  EXPECT_EQ(fromBundle->name, "ImageEffect/MobileBloom");
  EXPECT_EQ(m->LoadShader("ImageEffect/MobileBloom", "Missing"), known) << "no such asset: the engine's";
  EXPECT_TRUE(m->dicCache.empty()) << "nothing is cached";

  // The loader gives up its data, so a second read would come back empty. The unchanged bundle
  // shows that ReadyShaders does not ask again while it has one.
  loader->DisposeData(kShaders, false);
  m->ReadyShaders();
  EXPECT_EQ(m->bundle, kept) << "twice: the first bundle is kept, the loader is not read again";

  m->Clear();
  EXPECT_FALSE(m->bundle);
  EXPECT_EQ(m->LoadShader("ImageEffect/MobileBloom", "MobileBloom"), known) << "after Clear: the engine's";
  // The loader's data was disposed of above, so it has to be loaded again before ReadyShaders can
  // find it.
  LoadShaders();
  m->ReadyShaders();
  EXPECT_TRUE(m->bundle) << "after Clear the loader is read again";
}

TEST_F(ShaderManagerTest, ALoadedValueThatIsNoBundleGivesNone) {
  // An asset named like the file: the loader keeps that template, not the bundle.
  Source(std::string(kShaders) + "/S_Common.prefab", R"({"name": "S_Common"})");
  PackAndLoad();
  // The load itself succeeds, but the value is a template. ReadyShaders has to check the type and
  // leave the bundle empty.
  LoadShaders();
  ShaderManager::instance()->ReadyShaders();
  EXPECT_FALSE(ShaderManager::instance()->bundle);
}

TEST_F(ShaderManagerTest, ThePropertyIdsAreTheEnginesOnEveryInstance) {
  // Built directly, not through instance(), to show that the ids are filled in for each object.
  // The pointers to members let one table check both objects.
  ShaderManager other;
  const std::vector<std::pair<int ShaderManager::*, const char*>> ids = {
      {&ShaderManager::property_Color, "_Color"},           {&ShaderManager::property_OutlineColor, "_OutlineColor"},
      {&ShaderManager::property_TintColor, "_TintColor"},   {&ShaderManager::property_Speed, "_Speed"},
      {&ShaderManager::property_UseMip, "_N_USE_MIP"},      {&ShaderManager::property_UseCutY, "_N_USE_CUT_Y"},
      {&ShaderManager::property_CutYStart, "_CutYStart"},   {&ShaderManager::property_CutYEnd, "_CutYEnd"},
      {&ShaderManager::property_ModelYOff, "_ModelYOff"},   {&ShaderManager::property_PanelH, "_PanelH"},
      {&ShaderManager::property_GlossPower, "_GlossPower"}, {&ShaderManager::property_UIWorldtoUIRoot, "_UIWorldtoUIRoot"},
  };
  for (auto& [field, name] : ids) {
    EXPECT_EQ(ShaderManager::instance()->*field, engine::Shader::PropertyToID(name)) << name;
    EXPECT_EQ(other.*field, engine::Shader::PropertyToID(name)) << name;
  }
}

TEST_F(ShaderManagerTest, ScriptsReachTheRegistryAndTheConstants) {
  // The script leaves its results in the globals R1 to R7. R2 names a shader that the bundle lacks
  // and so comes from the engine. R4 shows that a write from Lua reaches the shared instance. R7
  // is nil because Clear dropped the bundle and the engine knows no shader of that name.
  SourceShaders();
  PackAndLoad();
  LoadShaders();
  RegisterImageBindings(*state);
  engine::Shader::AddKnown("Diffuse");
  state->DoString(R"(
    local m = ShaderManager.instance
    m:ReadyShaders()
    R1 = m:LoadShader("ImageEffect/MobileBloom", "MobileBloom").name
    R2 = m:LoadShader("Diffuse", "Diffuse").name
    R3 = m.property_Color == ShaderManager().property_Color
    m.property_Speed = 77
    R4 = ShaderManager.instance.property_Speed
    R5 = ShaderKeys.ON_HDR_KEY .. "," .. ShaderFeature.N_UN_USE_MIP .. "," .. ShaderFeature.N_USE_CUT_Y
    R6 = ShaderInvisibleColor.SELF_HIDE_COLOR.a
    m:Clear()
    R7 = m:LoadShader("ImageEffect/MobileBloom", "MobileBloom") == nil
  )", "=test");
  lua_State* L = state->L();
  // Reads a global as text. Lua counts numbers as strings here, so 77 gives "77"; booleans take
  // the other branch, and nil gives "false". The text is copied before the pop, after which Lua
  // may free it.
  auto str = [&](const char* n) {
    lua_getglobal(L, n);
    std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : (lua_toboolean(L, -1) ? "true" : "false");
    lua_pop(L, 1);
    return s;
  };
  EXPECT_EQ(str("R1"), "ImageEffect/MobileBloom");
  EXPECT_EQ(str("R2"), "Diffuse");
  EXPECT_EQ(str("R3"), "true");
  EXPECT_EQ(str("R4"), "77");
  EXPECT_EQ(str("R5"), "ON_HDR_KEY,N_UN_USE_MIP,N_USE_CUT_Y");
  EXPECT_EQ(str("R6"), "0.5");
  EXPECT_EQ(str("R7"), "true");
}

}  // namespace
