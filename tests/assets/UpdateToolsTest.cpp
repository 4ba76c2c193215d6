// The configuration pack unpacked by table name, archives written out to files, and the update
// step of the second entry road.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/UpdateResManager.h"
#include "assets/UpdateTools.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/zip/ZipArchive.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = UpdateTools::Bytes;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Entries go in as a vector, not a map, so they keep their order and two names may share a key;
// the duplicate case in UnPackConfKeysAndOrder depends on both.
Bytes Zip(const std::vector<std::pair<std::string, Bytes>>& entries) {
  engine::ZipWriter w;
  for (const auto& [name, content] : entries) w.Add(name, content);
  return w.Finish();
}

TEST(UpdateToolsTest, EntryKeys) {
  // The folder part goes, then only the last extension: "x/a.b.txt" becomes "a.b", not "a". A name
  // ending in a slash yields an empty key.
  const std::pair<const char*, const char*> cases[] = {
      {"Conf/a.bytes", "a"},       {"b.txt", "b"},     {"x/a.b.txt", "a.b"},  {"tables/SceneData.bytes", "SceneData"},
      {"deep/er/Module", "Module"}, {"x/", ""},        {"Conf/表格.bytes", "表格"}, {"a.", "a"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(UpdateTools::EntryKey(name), key) << name;
}

TEST(UpdateToolsTest, UnPackConfKeysAndOrder) {
  struct Case {
    std::vector<std::pair<std::string, Bytes>> entries;
    std::map<std::string, Bytes> expected;
  };
  // Longer than two buffers and with an odd remainder, so the content cannot pass if only one
  // buffer's worth is read. The i / 1000 term shifts the 256-byte cycle of i * 7: at i = 1000 the
  // low byte is 89 instead of 88.
  Bytes big(UpdateTools::bufferSize * 2 + 12345);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 1000);
  // In the second case "x/t.bin" and "y/t.dat" both reduce to "t", and the later entry wins.
  const Case cases[] = {
      {{{"Conf/a.bytes", B("A")}, {"b.txt", B("BB")}}, {{"a", B("A")}, {"b", B("BB")}}},
      {{{"x/t.bin", B("first")}, {"y/t.dat", B("second")}}, {{"t", B("second")}}},
      {{{"Conf/big.bytes", big}}, {{"big", big}}},
      {{{"Conf/模块.bytes", B("cn")}, {"Conf/场景数据.bytes", B("scene")}}, {{"模块", B("cn")}, {"场景数据", B("scene")}}},
      {{{"Conf/empty.bytes", {}}}, {{"empty", {}}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The last case has no entries, and front() on an empty vector is undefined, hence the check.
    SCOPED_TRACE(c.entries.empty() ? std::string("empty") : c.entries.front().first);
    EXPECT_EQ(UpdateTools::UnPackConf(Zip(c.entries)), c.expected);
  }
  // Zero bytes of input give an empty map, whereas text that is no archive throws.
  EXPECT_TRUE(UpdateTools::UnPackConf({}).empty());
}

TEST(UpdateToolsTest, TheCodePageIsSetBeforeEveryOpening) {
  Bytes pack = Zip({{"Conf/名字.bytes", B("x")}});
  // Starting from a different code page proves that the call itself sets 65001 (UTF-8) rather than
  // finding it already there.
  engine::ZipArchive::defaultCodePage = 437;
  std::map<std::string, Bytes> tables = UpdateTools::UnPackConf(pack);
  EXPECT_EQ(engine::ZipArchive::defaultCodePage, 65001);
  // ASSERT, because begin() must not be dereferenced on an empty map.
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables.begin()->first, "名字");
  engine::ZipArchive::defaultCodePage = 437;
  UpdateTools::ResetDefaultCode();
  EXPECT_EQ(engine::ZipArchive::defaultCodePage, 65001);
}

TEST(UpdateToolsTest, DamagedArchivesEndTheCall) {
  Bytes pack = Zip({{"Conf/a.bytes", Bytes(5000, 'a')}, {"Conf/b.bytes", Bytes(5000, 'b')}});
  // Cutting off the second half loses the central directory, which a zip keeps at its end.
  Bytes truncated(pack.begin(), pack.begin() + static_cast<long>(pack.size() / 2));
  EXPECT_THROW(UpdateTools::UnPackConf(truncated), std::runtime_error);
  EXPECT_THROW(UpdateTools::UnPackConf(B("not a zip at all, just text")), std::runtime_error);
  // A damaged entry body (the central directory intact).
  Bytes damaged = pack;
  // XOR with a non-zero value is certain to change each of these 140 bytes.
  for (size_t i = 60; i < 200; ++i) damaged[i] ^= 0x5a;
  EXPECT_THROW(UpdateTools::UnPackConf(damaged), std::runtime_error);
}

TEST(UpdateToolsTest, UnZipFileWritesEveryEntry) {
  test::TempDir dir;
  Bytes big(UpdateTools::bufferSize + 99, 'z');
  Bytes zip = Zip({{"a.txt", B("alpha")}, {"sub/deeper/b.bin", big}, {"中文/c.txt", B("gamma")}});
  // This target already exists and must be replaced, while the folder of "中文/c.txt" has yet to be
  // created.
  dir.Write("sub/deeper/b.bin", "old content to be replaced");
  UpdateTools::UnZipFile(zip, dir.path() + "/");
  EXPECT_EQ(dir.Read("a.txt"), "alpha");
  EXPECT_EQ(dir.Read("sub/deeper/b.bin"), std::string(big.begin(), big.end()));
  EXPECT_EQ(dir.Read("中文/c.txt"), "gamma");
}

TEST(UpdateToolsTest, UnZipFileRefusesNamesOutsideTheFolderBeforeWriting) {
  // Backslash and drive-letter forms are refused as well as slashes, and so is "a/..", which
  // resolves to the output folder itself.
  const char* bad[] = {"../evil.txt", "/abs.txt", "a/../../evil.txt", "a/..", "..\\evil.txt", "C:/evil.txt", "\\abs.txt"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    // Unpacking one level down means "../evil.txt" would land inside the temporary folder, where
    // the last check of the loop looks for it.
    std::filesystem::create_directories(dir.file("out"));
    // The good entry comes first, so checking names one by one while writing would leave good.txt
    // behind and fail the test.
    Bytes zip = Zip({{"good.txt", B("fine")}, {name, B("evil")}});
    EXPECT_THROW(UpdateTools::UnZipFile(zip, dir.file("out") + "/"), std::runtime_error);
    // Nothing written, not even the good entry before it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("out")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("evil.txt")));
  }
  // A name that merely contains dots is fine.
  test::TempDir dir;
  // Neither "a..b" nor "..c.txt" is a path part equal to "..", so a plain search for two dots
  // would be too strict.
  UpdateTools::UnZipFile(Zip({{"a..b/..c.txt", B("ok")}}), dir.path() + "/");
  EXPECT_EQ(dir.Read("a..b/..c.txt"), "ok");
}

TEST(UpdateResManagerTest, CompletesAsSoonAsTheEngineStartsIt) {
  engine::Application::Reset();
  engine::Application::UseVirtualClock(0.1);
  engine::GameObject* go = engine::GameObject::Create("UpdateResManager");
  int completed = 0;
  auto* m = go->AddComponent<UpdateResManager>();
  // Set after AddComponent but before the first frame; the count of 0 below shows that adding the
  // component does not complete it.
  m->onComplete = [&] { ++completed; };
  // Taken while the object is alive; it tests false once the frame has destroyed the object, when
  // the raw pointer may no longer be used.
  engine::Ref<engine::GameObject> ref(go);
  EXPECT_EQ(completed, 0);
  engine::Application::RunFrame();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(ref);
  // A further frame shows that the callback fires once, not per frame.
  engine::Application::RunFrame();
  EXPECT_EQ(completed, 1);
  engine::Application::Reset();
}

}  // namespace
