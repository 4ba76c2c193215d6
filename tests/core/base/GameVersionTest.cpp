/*
 * Checks the build settings that are compiled in and may be overridden by a JSON file at start-up.
 * Overrides go through ApplyFile or ApplyJson, which report failure by returning false with a
 * reason in err, and they are accepted only until Seal is called. The settings are static, so
 * ResetToDefaults is what brings the compiled values back.
 */
#include "core/base/GameVersion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/core/CoreTestFixture.h"

namespace {

using GameVersionTest = CoreTest;

TEST_F(GameVersionTest, CompiledDefaults) {
  EXPECT_EQ(GameVersion::logicVersion, "20241119202453");
  EXPECT_EQ(GameVersion::platform, "pelix_mdqr_wq_cn");
  EXPECT_EQ(GameVersion::serverChannel, "{serverChannel}");
  EXPECT_TRUE(GameVersion::isHotUpdate);
  EXPECT_TRUE(GameVersion::isOpenShuShu);
  EXPECT_FALSE(GameVersion::isAssetBundleEncrypt);
  EXPECT_EQ(GameVersion::targetServerID, "0");
}

TEST_F(GameVersionTest, SettingsFileOverridesTheDefaults) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // ApplyFile opens it.
  std::ofstream((appDir / "GameVersion.json").string()) << R"({"platform": "", "isHotUpdate": false})";
  std::string err;
  ASSERT_TRUE(GameVersion::ApplyFile((appDir / "GameVersion.json").string(), err)) << err;
  EXPECT_EQ(GameVersion::platform, "");
  EXPECT_FALSE(GameVersion::isHotUpdate);
  // Settings the file does not mention keep their compiled values.
  EXPECT_EQ(GameVersion::logicVersion, "20241119202453");
  GameVersion::ResetToDefaults();
  EXPECT_EQ(GameVersion::platform, "pelix_mdqr_wq_cn");
  EXPECT_TRUE(GameVersion::isHotUpdate);
}

TEST_F(GameVersionTest, MissingFileChangesNothing) {
  std::string err;
  // The file is optional: its absence counts as success and leaves no reason behind.
  EXPECT_TRUE(GameVersion::ApplyFile((appDir / "GameVersion.json").string(), err));
  EXPECT_TRUE(err.empty());
}

TEST_F(GameVersionTest, BadSettingsAreRefusedWholeWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"platform": "x", "isHotUpdate": "yes"})", "\"isHotUpdate\" must be true or false"},
      {R"({"platform": 5})", "\"platform\" must be a string"},
      {R"({"isHotUpdat": false})", "unknown setting \"isHotUpdat\""},
      {R"(["platform"])", "expected a JSON object"},
      {R"({"platform": )", "malformed JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string err;
    EXPECT_FALSE(GameVersion::ApplyJson(c.json, err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // The reason must fit on one line.
    EXPECT_EQ(err.find('\n'), std::string::npos);
    // Matters most for the first row, where a valid platform precedes the bad isHotUpdate: nothing
    // may be applied until the whole object has been checked.
    EXPECT_EQ(GameVersion::platform, "pelix_mdqr_wq_cn");
  }
}

TEST_F(GameVersionTest, NothingChangesOnceSealed) {
  GameVersion::Seal();
  std::string err;
  EXPECT_FALSE(GameVersion::ApplyJson(R"({"platform": ""})", err));
  EXPECT_EQ(GameVersion::platform, "pelix_mdqr_wq_cn");
  EXPECT_FALSE(err.empty());
}

}  // namespace
