/*
 * Checks how an encrypted zip of scripts is unpacked and how its entries are then found by path.
 * Most tests build a zip in memory, encrypt it and hand it to a loader, while the last one uses an
 * archive packed by the real tool. A read uses up the entry it serves, so the order of reads
 * within a test decides what later reads can find. For localisation files the static channel and
 * the language of the installed entry component decide whether an override is served before the
 * base file.
 */
#include "core/lua/CustomLuaLoader.h"
#include "core/base/AppEntry.h"
#include "core/base/GameVersion.h"
#include "engine/scene/GameObject.h"
#include "engine/zip/ZipArchive.h"
#include "tests/core/lua/LuaHostFixture.h"

namespace {

// Gives a missing file a visible mark, so that it can't be mistaken for an empty one.
std::string Text(const std::optional<CustomLuaLoader::Bytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }

class CustomLuaLoaderTest : public LuaHostTest {
 protected:
  CustomLuaLoader loader;
  void Load(const std::vector<std::pair<std::string, std::string>>& entries) {
    engine::ZipWriter w;
    for (auto& [name, text] : entries) w.Add(name, engine::Bytes(text.begin(), text.end()));
    CustomLuaLoader::Bytes bytes = w.Finish();
    // Encrypts the bytes in place, so it has to come after the zip is finished and before the
    // loader decodes it.
    AssetBundleEncryptZip(bytes);
    loader.DecodeLuaZip(bytes);
  }
  static void AssetBundleEncryptZip(CustomLuaLoader::Bytes& bytes);
};

}  // namespace

#include "assets/AssetBundleEncrypt.h"

void CustomLuaLoaderTest::AssetBundleEncryptZip(CustomLuaLoader::Bytes& bytes) { AssetBundleEncrypt::EncryptZip(bytes, 4096); }

namespace {

TEST_F(CustomLuaLoaderTest, EntriesAreFoundByNormalisedPathOnce) {
  Load({{"\\Scripts\\Main.lua", "main"}, {"/main.lua", "root"}, {"QuenoLib/Event.lua", "event"}});
  // Case, backslashes, a leading slash and the extension make no difference: "\Scripts\Main.lua"
  // answers to "Scripts/Main".
  EXPECT_EQ(loader.ReadFile("Scripts/Main").value_or("<none>"), "main");
  EXPECT_FALSE(loader.ReadFile("scripts/main.lua"));  // served once
  EXPECT_EQ(loader.ReadFile("Main").value_or("<none>"), "root");
  EXPECT_EQ(loader.ReadFile("Event").value_or("<none>"), "event");  // base scripts under QuenoLib/
  EXPECT_EQ(loader.FindFileError("Gone.lua"), "no find luaFile Gone.lua");
  // The root path is cut off the reported name, so "Lua/Gone.lua" gives the same message as
  // "Gone.lua".
  loader.luaRootPath = "Lua/";
  EXPECT_EQ(loader.FindFileError("Lua/Gone.lua"), "no find luaFile Gone.lua");
}

TEST_F(CustomLuaLoaderTest, LaterEntryWithTheSamePathWinsAndPbFilesKeepTheirName) {
  // The first two names normalise to one path, and the second text replaces the first.
  Load({{"a/x.lua", "one"}, {"A\\X.lua", "two"}, {"schema.pb", "bytes"}});
  EXPECT_EQ(loader.ReadFile("a/x").value_or(""), "two");
  EXPECT_EQ(Text(loader.LoadPBFile("schema.pb")), "bytes");
  EXPECT_EQ(Text(loader.LoadPBFile("schema.pb")), "<none>");
}

TEST_F(CustomLuaLoaderTest, ChannelOverrideForLocalisationFiles) {
  Load({{"Localization/cn_cn/local_cfg/text.lua", "base"}, {"localization/cn_cn/local_cfg/abc/text.lua", "abc"}});
  // The channel is looked up as a folder just above the file name: ".../local_cfg/text.lua" is
  // tried as ".../local_cfg/abc/text.lua".
  GameVersion::serverChannel = "abc";
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("Localization/cn_cn/local_cfg/text.lua")), "abc");
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("Localization/cn_cn/local_cfg/text.lua")), "base");  // stayed for later
}

// An entry component that gives a fixed language code.
class FixedLanguage : public engine::Component, public IAppEntry {
 public:
  std::string code;
  std::string languageType() override { return code; }
  void enterGame() override {}
};

TEST_F(CustomLuaLoaderTest, TheOverrideFollowsTheEntrysLanguageWhileTheEntryLives) {
  Load({{"localization/kr_kr/local_cfg/text.lua", "kr"}, {"localization/kr_kr/local_cfg/abc/text.lua", "kr abc"},
        {"localization/cn_cn/local_cfg/text.lua", "cn"}, {"localization/cn_cn/local_cfg/abc/text.lua", "cn abc"}});
  GameVersion::serverChannel = "abc";
  engine::GameObject* app = engine::GameObject::Create("App");
  FixedLanguage* entry = app->AddComponent<FixedLanguage>();
  IAppEntry::Install(*entry);
  entry->code = "kr_kr";
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("localization/kr_kr/local_cfg/text.lua")), "kr abc");
  // The entry's language is kr_kr, so the cn_cn override is passed over although the archive has
  // one.
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("localization/cn_cn/local_cfg/text.lua")), "cn");
  entry->code = "";  // no code: the default one
  // The read before used up the cn_cn base file, so only the override is left to answer.
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("localization/cn_cn/local_cfg/text.lua")), "cn abc");
  // Once its component is destroyed the entry is never asked again.
  engine::Destroy(app);
  // The entry is gone only after a frame has run, which is why the checks wait for one.
  engine::Application::RunFrame();
  EXPECT_EQ(IAppEntry::Installed(), nullptr);
  EXPECT_EQ(IAppEntry::LanguageCode(), "cn_cn");
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("localization/kr_kr/local_cfg/text.lua")), "kr");
}

TEST_F(CustomLuaLoaderTest, ChannelWithCapitalsFindsItsOverride) {
  Load({{"localization/cn_cn/local_cfg/text.lua", "base"}, {"localization/cn_cn/local_cfg/abc/text.lua", "abc"}});
  GameVersion::serverChannel = "ABC";
  EXPECT_EQ(Text(loader.LoadLuaFileBytes("localization/cn_cn/local_cfg/text.lua")), "abc");
}

TEST_F(CustomLuaLoaderTest, NoneOrEmptyChannelNeverOverrides) {
  for (std::string channel : {"none", ""}) {
    // Each channel gets its own loader, so entries left from one pass can't answer in the next.
    CustomLuaLoader fresh;
    engine::ZipWriter w;
    std::string a = "base", b = "over";
    w.Add("localization/cn_cn/local_cfg/text.lua", engine::Bytes(a.begin(), a.end()));
    // With the empty channel this path becomes "local_cfg//text.lua", with "none" it is
    // "local_cfg/none/text.lua". Neither may be served as an override.
    w.Add("localization/cn_cn/local_cfg/" + channel + "/text.lua", engine::Bytes(b.begin(), b.end()));
    CustomLuaLoader::Bytes bytes = w.Finish();
    AssetBundleEncryptZip(bytes);
    fresh.DecodeLuaZip(bytes);
    GameVersion::serverChannel = channel;
    EXPECT_EQ(Text(fresh.LoadLuaFileBytes("localization/cn_cn/local_cfg/text.lua")), "base") << channel;
  }
}

TEST_F(CustomLuaLoaderTest, GarbageIsAClearError) {
  CustomLuaLoader::Bytes junk(5000, 7);
  try {
    loader.DecodeLuaZip(junk);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Lua.txt is not a readable archive"), std::string::npos) << e.what();
  }
  // Without a source for the archive, the overload that takes no bytes throws as well.
  CustomLuaLoader::archiveData = nullptr;
  EXPECT_THROW(loader.DecodeLuaZip(), std::runtime_error);
}

TEST_F(CustomLuaLoaderTest, PackedArchiveFromAssetpack) {
  Script("Main.lua", "return 1");
  Script("Sub/Deep.lua", "return 2");
  HoldArchive(Pack());
  loader.DecodeLuaZip();
  // Decoding called the dispose hook, which is what clears this flag.
  EXPECT_FALSE(held);
  EXPECT_EQ(loader.ReadFile("main").value_or(""), "return 1");
  EXPECT_EQ(loader.ReadFile("sub/deep").value_or(""), "return 2");
}

}  // namespace
