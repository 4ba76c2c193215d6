/*
 * Runs the share-file sync on real folders and checks which files it copies, then checks the
 * wildcard matcher on its own. The fixture makes the project folder the working directory and
 * points the data path into it, so a test only lays out source and target files and calls
 * SyncFiles. The pair list and canSync are static and show the result of the last call, so tests
 * read them right after it and TearDown resets them.
 */
#include "assets/SyncShareFile.h"

#include <gtest/gtest.h>

#include "tests/assets/AssetFixture.h"

namespace {
using namespace assettest;

class SyncShareFileTest : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    savedCwd_ = fs::current_path();
    // <dir>/Vorquent/Client is the project; the shared folders lie beside it under <dir>.
    project = dir / "Vorquent" / "Client";
    fs::create_directories(project);
    fs::current_path(project);
    engine::Application::SetDataPath((project / "Assets").string());
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is put back before the base class
    // tears down.
    fs::current_path(savedCwd_);
    SyncShareFile::syncShareInfos.clear();
    SyncShareFile::canSync = false;
    AssetFixture::TearDown();
  }
  fs::path project;

 private:
  fs::path savedCwd_;
};

TEST_F(SyncShareFileTest, CopiesMissingAndChangedFilesOfThePairsThatExist) {
  fs::path shared = dir / "Shared/lua_shared";
  fs::path target = project / "LuaCode/lua_shared";
  WriteFile(shared / "same.lua", "return 1");
  WriteFile(target / "same.lua", "return 1");
  WriteFile(shared / "sub/changed.lua", "return 2");
  WriteFile(target / "sub/changed.lua", "return 'old'");
  WriteFile(shared / "sub/deeper/new.lua", "return 3");
  WriteFile(shared / "notes.txt", "not a script");
  // Source without target, and target without source: neither pair is taken.
  WriteFile(dir / "Tools/ExcelRoot/Out/Conf/t.bytes", "table");
  fs::create_directories(project / "LuaCode/DB/Data");

  auto copied = SyncShareFile::SyncFiles();
  EXPECT_TRUE(SyncShareFile::canSync);
  ASSERT_EQ(SyncShareFile::syncShareInfos.size(), 1u);
  EXPECT_EQ(SyncShareFile::syncShareInfos[0].fileP, "*.lua");
  // Paths are relative to the source folder. same.lua is not listed because its content already
  // matches, and notes.txt because it does not fit *.lua.
  EXPECT_EQ(copied, (std::vector<std::string>{"sub/changed.lua", "sub/deeper/new.lua"}));
  EXPECT_EQ(ReadFile(target / "sub/changed.lua"), "return 2");
  EXPECT_EQ(ReadFile(target / "sub/deeper/new.lua"), "return 3");
  EXPECT_FALSE(fs::exists(target / "notes.txt"));
  EXPECT_FALSE(fs::exists(project / "Assets/RawAssets/Conf/Bytes/t.bytes"));

  EXPECT_TRUE(SyncShareFile::SyncFiles().empty()) << "everything is in step now";
}

TEST_F(SyncShareFileTest, NothingToSyncOutsideTheProjectFolderOrWithoutPairs) {
  WriteFile(dir / "Shared/lua_shared/a.lua", "x");
  fs::create_directories(project / "LuaCode/lua_shared");
  // Source and target both exist here, so only the data path outside the project can stop the
  // sync.
  engine::Application::SetDataPath((dir / "Other/Assets").string());
  EXPECT_TRUE(SyncShareFile::SyncFiles().empty());
  EXPECT_FALSE(SyncShareFile::canSync);

  engine::Application::SetDataPath((project / "Assets").string());
  fs::remove_all(dir / "Shared");
  EXPECT_TRUE(SyncShareFile::SyncFiles().empty());
  EXPECT_FALSE(SyncShareFile::canSync);
}

// A pattern has to cover the whole name: a.lua.bak fails *.lua, .lua passes because * may match
// nothing, and ? does not stretch over the two letters of ab.lua.
TEST(SyncShareFilePatternTest, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.lua", "*.lua", true},       {"a.lua.bak", "*.lua", false}, {"x.bytes", "*.bytes", true},
      {"x.lua", "*.bytes", false},    {".lua", "*.lua", true},       {"ab.lua", "?.lua", false},
      {"a.b.lua", "*.lua", true},     {"lua", "*.lua", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SyncShareFile::MatchPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
