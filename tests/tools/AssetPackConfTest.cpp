// The packer's configuration pack: tables written as text become the entries of "Conf/data.txt".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "assets/UpdateTools.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/zip/ZipArchive.h"
#include "net/schema/Schema.h"
#include "tests/assets/AssetTestKit.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using assettest::RunAssetPack;

// The bytes the package holds for a file, found through the packer's listing.
std::vector<uint8_t> PackedFile(const std::string& listing, const std::string& package, const std::string& name) {
  // The package stores files under other names, so the listing is needed to translate
  // "Conf/data.txt" into a path. Binary mode keeps the bytes as they are; a file that cannot be
  // opened gives an empty vector.
  std::ifstream f(assettest::PackedPath(listing, package, name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

class AssetPackConfTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Names no source folder: the tables alone are enough for a pack.
  std::string Args() const { return "--conf '" + dir.file("conf") + "' --package '" + dir.file("package") + "'"; }
};

// Packs four files, opens the resulting zip to check its entry names, then unpacks it the way the
// client's update code does and decodes each table with its message type.
TEST_F(AssetPackConfTest, TablesAsTextBecomeEncodedEntries) {
  dir.Write("conf/module.txt", R"(# type: ConfigData.DBModuleInfo
list { moduleName: "LoginModule" className: "UIWindow" luaName: "LoginView" isLuaCode: true urlsList: "UI/Login.tavno3d" }
list { moduleName: "MainModule" isLuaCode: false container: "UIBaseView2" }
)");
  // The type line is not the first one here: a blank line and an ordinary comment come before it
  // and must be skipped.
  dir.Write("conf/tables/SceneData.txt", R"(
  # the scene table
  # type: ConfigData.DB_GameSceneInfo
dataList { id: 1 mainModule: "LoginModule" enterTime: 0.5 outTime: 0.25 layer: 0 }
dataList { id: 2 mainModule: "MainModule" moduleList: "MainModule" moduleList: "ChatModule" enterTime: 0 outTime: 0 layer: 1 }
)");
  dir.Write("conf/中文表.txt", "# type: ConfigData.DB_MapConfig\nmapName: \"地图\"\n");
  dir.Write("conf/notes.md", "not a table");
  std::string out;
  ASSERT_EQ(RunAssetPack(Args(), &out), 0) << out;
  std::vector<uint8_t> pack = PackedFile(out, dir.file("package"), "Conf/data.txt");

  engine::ZipArchive zip;
  ASSERT_TRUE(zip.OpenMemory(pack));
  // Entries keep their subfolder, .txt turns into .bytes, and notes.md is left out. The comparison
  // covers the order too, which has to be stable for the repeated pack at the end.
  EXPECT_EQ(zip.EntryNames(), (std::vector<std::string>{"module.bytes", "tables/SceneData.bytes", "中文表.bytes"}));

  // The map's keys are bare table names: "tables/SceneData.bytes" is found under "SceneData",
  // without folder or extension.
  std::map<std::string, UpdateTools::Bytes> tables = UpdateTools::UnPackConf(pack);
  ASSERT_EQ(tables.size(), 3u);
  ConfigData::DB_ModuleInfo modules;
  ASSERT_TRUE(engine::proto::Decode(tables["module"].data(), tables["module"].size(), &modules));
  ASSERT_EQ(modules.list_size(), 2);
  EXPECT_EQ(modules.list(0).modulename(), "LoginModule");
  EXPECT_EQ(modules.list(0).urlslist(0), "UI/Login.tavno3d");
  EXPECT_TRUE(modules.list(0).isluacode());
  EXPECT_EQ(modules.list(1).container(), "UIBaseView2");
  // The schema's rules: the required bool is written even when false.
  ConfigData::ModuleInfo second = modules.list(1);
  // isluacode() would return false for a missing field as well; has_isluacode() tells a written
  // false from an absent one.
  EXPECT_TRUE(second.has_isluacode());

  ConfigData::DB_GameSceneInfo scenes;
  ASSERT_TRUE(engine::proto::Decode(tables["SceneData"].data(), tables["SceneData"].size(), &scenes));
  ASSERT_EQ(scenes.datalist_size(), 2);
  EXPECT_FLOAT_EQ(scenes.datalist(0).entertime(), 0.5f);
  // A repeated field is written by giving its name again, so two moduleList entries in one row
  // make a list of two.
  EXPECT_EQ(scenes.datalist(1).modulelist_size(), 2);

  ConfigData::DB_MapConfig map;
  ASSERT_TRUE(engine::proto::Decode(tables["中文表"].data(), tables["中文表"].size(), &map));
  EXPECT_EQ(map.mapname(), "地图");

  // The same sources give the same bytes.
  std::string again;
  // Args() already holds a --package, so this command has two; the later one takes effect, as the
  // next check reads from package2.
  ASSERT_EQ(RunAssetPack(Args() + " --package '" + dir.file("package2") + "'", &again), 0) << again;
  EXPECT_EQ(PackedFile(again, dir.file("package2"), "Conf/data.txt"), pack);
}

// Gives the packer one faulty table at a time and expects exit 1 with the file and, for parse
// errors, the place in it.
TEST_F(AssetPackConfTest, FaultsNameTheFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  };
  // Positions count from 1 and include the type line. In e.txt the second line "dataList { id: 1"
  // has 16 characters, so its end is reported at 2:17. In f.txt a newline follows "id:", so the
  // end is at 3:1.
  const Case cases[] = {
      {"conf/a.txt", "list { moduleName: \"x\" }\n", "/conf/a.txt names no record type"},
      {"conf/b.txt", "# type: ConfigData.NoSuchTable\n", "/conf/b.txt: unknown record type ConfigData.NoSuchTable"},
      {"conf/c.txt", "# type: ConfigData.DB_GameSceneInfo\ndataList { id: \"one\" }\n", "/conf/c.txt:2:"},
      {"conf/d.txt", "# type: ConfigData.DB_GameSceneInfo\nnoField: 1\n", "/conf/d.txt:2:"},
      {"conf/Sub/e.txt", "# type: ConfigData.DB_GameSceneInfo\ndataList { id: 1",
       "/conf/Sub/e.txt:2:17: unexpected end of file (expected identifier)"},
      {"conf/f.txt", "# type: ConfigData.DB_GameSceneInfo\ndataList { id:\n", "/conf/f.txt:3:1: unexpected end of file (expected integer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case needs the folder to itself, or the fault of an earlier file could be the one
    // reported.
    fs::remove_all(dir.file("conf"));
    dir.Write(c.file, c.text);
    std::string out;
    EXPECT_EQ(RunAssetPack(Args(), &out), 1);
    EXPECT_NE(out.find(c.error), std::string::npos) << out;
  }
  // A ready "Conf/data.txt" among the sources and --conf together are refused.
  fs::remove_all(dir.file("conf"));
  // A valid table this time, so that the clash with the ready file in src is the one thing left to
  // refuse.
  dir.Write("conf/m.txt", "# type: ConfigData.DB_MapConfig\n");
  dir.Write("src/Conf/data.txt", "x");
  std::string out;
  EXPECT_EQ(RunAssetPack(Args() + " --src '" + dir.file("src") + "'", &out), 1);
  EXPECT_NE(out.find("both give Conf/data.txt"), std::string::npos) << out;
}

}  // namespace
