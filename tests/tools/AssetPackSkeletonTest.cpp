// The packer's skeleton data and bitmap fonts: a model bundle packed from sources loads back with
// its skeleton (animations with durations, bones) and a template that names it; bad descriptions
// fail the pack with the file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "assets/AssetBundleEncrypt.h"
#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Template.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/UILabel.h"
#include "tests/assets/AssetTestKit.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using assettest::PackedPath;

// Forwards to the shared runner and returns the packer's exit code, with the printed text in
// output.
int Pack(const std::string& args, std::string* output) { return assettest::RunAssetPack(args, output); }

class AssetPackSkeletonTest : public ::testing::Test {
 protected:
  // The load-back test instantiates a model in the engine, so the engine is reset after each test
  // and the next one starts without it.
  void TearDown() override { engine::Application::Reset(); }
  test::TempDir dir;
};

// Follows a model from JSON sources through the packer and back: the bundle is loaded, its main
// template instantiated, and the player on it asked for the skeleton's animations and bone. A
// bitmap font in a second bundle takes the same route.
TEST_F(AssetPackSkeletonTest, ModelBundleLoadsBackWithItsSkeleton) {
  dir.Write("src/AvatarRes/Model/Model_Orc.tavno3d/Orc.skel", R"({"name": "Orc",
    "animations": [{"name": "Standby", "duration": 1.0}, {"name": "Run", "duration": 0.8},
                   {"name": "Die01", "duration": 0.6}],
    "bones": [{"name": "hit", "x": 3, "y": 90}]})");
  // The field "skeletonData" refers to the skeleton by name. The player sits on the child "spine",
  // not on the root.
  dir.Write("src/AvatarRes/Model/Model_Orc.tavno3d/Orc.prefab", R"({"name": "Orc", "children": [
    {"name": "spine", "components": [{"type": "SkeletonAnimation",
      "fields": {"skeletonData": "Orc", "timeScale": 1.2}}]}]})");
  // Says which of the bundle's assets is loaded under mainAssetName, as the test does below.
  dir.Write("src/AvatarRes/Model/Model_Orc.tavno3d/bundle.json", R"({"mainAsset": "Orc.prefab"})");
  dir.Write("src/UI/Fonts.tavno3d/Red.font", R"({"name": "RedDigits", "size": 24, "advance": 12})");
  std::string out;
  ASSERT_EQ(Pack("--src '" + dir.file("src") + "' --package '" + dir.file("package") + "'", &out), 0) << out;

  std::string err;
  AssetBundleEncrypt::ApplyBundleHead();  // the build's head, as the packer writes it
  auto bundle = engine::AssetBundle::LoadFromFile(
      PackedPath(out, dir.file("package"), "AvatarRes/Model/Model_Orc.tavno3d"), &err);
  ASSERT_TRUE(bundle) << err;
  ASSERT_NE(bundle->FindEntry("Orc.skel"), nullptr);
  EXPECT_EQ(bundle->FindEntry("Orc.skel")->type, "skeleton");
  auto tmpl = bundle->LoadAsset<engine::Template>(engine::AssetBundle::mainAssetName);
  ASSERT_TRUE(tmpl);
  engine::GameObject* model = engine::Instantiate(*tmpl);
  // Searches the children too, because the component is one level below the root that Instantiate
  // returns.
  auto* player = model->GetComponentInChildren<engine::SkeletonAnimation>();
  ASSERT_NE(player, nullptr);
  // Shows that the name "Orc" in the prefab was resolved to the skeleton packed in the same
  // bundle; the checks after it would have nothing to read otherwise.
  ASSERT_TRUE(player->skeletonData());
  EXPECT_FLOAT_EQ(player->timeScale, 1.2f);
  ASSERT_NE(player->skeletonData()->FindAnimation("Die01"), nullptr);
  EXPECT_FLOAT_EQ(player->skeletonData()->FindAnimation("Die01")->duration, 0.6f);
  EXPECT_FLOAT_EQ(player->skeletonData()->FindAnimation("Run")->duration, 0.8f);
  ASSERT_NE(player->skeleton().FindBone("hit"), nullptr);
  EXPECT_EQ(player->skeleton().FindBone("hit")->y, 90);

  auto fonts = engine::AssetBundle::LoadFromFile(PackedPath(out, dir.file("package"), "UI/Fonts.tavno3d"), &err);
  ASSERT_TRUE(fonts) << err;
  // The asset is looked up as "Red", after its file Red.font, while the name inside the
  // description stays "RedDigits"; the two need not agree.
  auto font = fonts->LoadAsset<engine::BitmapFont>("Red");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "RedDigits");
  EXPECT_EQ(font->size, 24);
}

TEST_F(AssetPackSkeletonTest, BadDescriptionsFailThePackNamingTheFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  };
  // Each text has a single fault. In b.skel the name is present, so the message can give both the
  // skeleton and the animation whose duration is -1; d.font has a size but lacks the name.
  const Case cases[] = {
      {"src/M.tavno3d/a.skel", "{\"animations\": []}", "a.skel: skeleton data without a name"},
      {"src/M.tavno3d/b.skel", "{\"name\": \"b\", \"animations\": [{\"name\": \"x\", \"duration\": -1}]}",
       "b.skel: skeleton data b: animation x has a negative duration"},
      {"src/M.tavno3d/c.skel", "not json", "c.skel: not JSON"},
      {"src/M.tavno3d/d.font", "{\"size\": 10}", "d.font: bitmap font without a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears the sources so that the pack sees this case's file alone and the error cannot come
    // from an earlier one.
    fs::remove_all(dir.file("src"));
    dir.Write(c.file, c.text);
    std::string out;
    // Asks for any failure, not a certain exit code; the message check below ties it to the right
    // file.
    EXPECT_NE(Pack("--src '" + dir.file("src") + "' --package '" + dir.file("package") + "'", &out), 0);
    EXPECT_NE(out.find(c.error), std::string::npos) << out;
  }
}

}  // namespace
