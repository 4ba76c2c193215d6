// The shader registry takes the common shader bundle from the shared loader once it is loaded.
#include "effects/image/ShaderManager.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

const char* kShaders = "Shader/S_Common.tavno3d";

class ShaderManagerTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    ShaderManager::ResetForTest();
  }
  void TearDown() override {
    ShaderManager::ResetForTest();
    ModuleTest::TearDown();
  }
  void LoadShaders() {
    bool done = false;
    loader->Load(std::vector<std::string>{kShaders}, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
};

TEST_F(ShaderManagerTest, TheLoadedBundleIsTakenOnceAndKept) {
  Source(std::string(kShaders) + "/Lit.prefab", R"({"name": "Lit"})");
  Source(std::string(kShaders) + "/Unlit.prefab", R"({"name": "Unlit"})");
  PackAndLoad();
  ShaderManager* m = ShaderManager::instance();
  EXPECT_EQ(ShaderManager::instance(), m) << "one instance";
  m->ReadyShaders();
  EXPECT_FALSE(m->shaderBundle) << "not loaded yet";

  LoadShaders();
  m->ReadyShaders();
  ASSERT_TRUE(m->shaderBundle);
  engine::AssetBundlePtr kept = m->shaderBundle;
  EXPECT_TRUE(kept->Contains("Lit"));
  loader->DisposeData(kShaders, false);
  m->ReadyShaders();
  EXPECT_EQ(m->shaderBundle, kept) << "nothing once a bundle is kept";
}

TEST_F(ShaderManagerTest, ALoadedValueThatIsNoBundleGivesNone) {
  // An asset named like the file: the loader keeps that template, not the bundle.
  Source(std::string(kShaders) + "/S_Common.prefab", R"({"name": "S_Common"})");
  PackAndLoad();
  LoadShaders();
  ShaderManager::instance()->ReadyShaders();
  EXPECT_FALSE(ShaderManager::instance()->shaderBundle);
}

}  // namespace
