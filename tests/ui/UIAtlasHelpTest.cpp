// The icon table over the atlases of the common interface bundle, loaded through the shared loader
// from a package packed by tools/assetpack.
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIAtlas.h"
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/UIAtlasHelp.h"

namespace {

// Pastes the names into raw JSON without escaping, so they must not hold quotes or backslashes.
// The comma is added once the list is non-empty: "bag" and "coin" give two sprite objects with one
// comma between them, and an empty vector gives an empty spriteList.
std::string AtlasTemplate(const std::string& name, const std::vector<std::string>& sprites) {
  std::string list;
  for (const auto& s : sprites) list += (list.empty() ? "" : ",") + std::string(R"({"name": ")") + s + R"(", "width": 8})";
  return R"({"name": ")" + name + R"(", "components": [{"type": "UIAtlas", "fields": {"spriteList": [)" + list + "]}}]}";
}

class UIAtlasHelpTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // The table and its loaded flag are static, so a fill left by an earlier test would turn
    // LoadAtlas into a no-op here.
    UIAtlasHelp::ResetForTest();
  }
  void TearDown() override {
    UIAtlasHelp::ResetForTest();
    ModuleTest::TearDown();
  }
  // Loads the common bundle; it has no main asset and no asset named like the file, so the loader
  // keeps it open as a bundle.
  void LoadCommon() {
    bool done = false;
    loader->Load(std::vector<std::string>{"UI/Common.tavno3d"}, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
};

TEST_F(UIAtlasHelpTest, EverySpriteOfAtlasesOneToNinetyNineFindsItsAtlasOnce) {
  Source("UI/Common.tavno3d/Atlas_Icon1.prefab", AtlasTemplate("Atlas_Icon1", {"bag", "coin"}));
  Source("UI/Common.tavno3d/Atlas_Icon3.prefab", AtlasTemplate("Atlas_Icon3", {"coin", "gem"}));
  Source("UI/Common.tavno3d/Atlas_Icon99.prefab", AtlasTemplate("Atlas_Icon99", {"last"}));
  Source("UI/Common.tavno3d/Atlas_Icon100.prefab", AtlasTemplate("Atlas_Icon100", {"beyond"}));
  Source("UI/Common.tavno3d/Other.prefab", AtlasTemplate("Other", {"other"}));
  PackAndLoad();
  LoadCommon();

  UIAtlasHelp::LoadAtlas();
  ASSERT_TRUE(UIAtlasHelp::isLoaded());
  // Five sprites lie in atlases 1 to 99, but "coin" is in both 1 and 3 and makes one key: bag,
  // coin, gem, last.
  EXPECT_EQ(UIAtlasHelp::m_dicIconAtlas.size(), 4u);
  engine::UIAtlas* one = UIAtlasHelp::GetAtlas("bag");
  engine::UIAtlas* three = UIAtlasHelp::GetAtlas("gem");
  ASSERT_TRUE(one && three);
  EXPECT_NE(one, three);
  EXPECT_EQ(UIAtlasHelp::GetAtlas("coin"), three) << "a later atlas replaces an earlier one";
  EXPECT_TRUE(UIAtlasHelp::GetAtlas("last"));
  EXPECT_FALSE(UIAtlasHelp::GetAtlas("beyond")) << "only 1 to 99";
  EXPECT_FALSE(UIAtlasHelp::GetAtlas("other"));

  engine::SceneManager::LoadScene({{"name", "Next"}});
  EXPECT_EQ(UIAtlasHelp::GetAtlas("bag"), one) << "the atlases outlive scene loads";
  // Taking a key out makes a second fill visible: if LoadAtlas ran again, "bag" would come back.
  UIAtlasHelp::m_dicIconAtlas.erase("bag");
  UIAtlasHelp::LoadAtlas();
  EXPECT_FALSE(UIAtlasHelp::GetAtlas("bag")) << "once per process";
}

TEST_F(UIAtlasHelpTest, WithoutTheCommonBundleTheTableStaysEmpty) {
  Source("UI/Other.tavno3d/Atlas_Icon1.prefab", AtlasTemplate("Atlas_Icon1", {"bag"}));
  PackAndLoad();
  UIAtlasHelp::LoadAtlas();
  // The flag marks that LoadAtlas has run, not that it found anything. The package holds an atlas
  // with a matching name, but in another bundle.
  EXPECT_TRUE(UIAtlasHelp::isLoaded());
  EXPECT_TRUE(UIAtlasHelp::m_dicIconAtlas.empty());
}

}  // namespace
