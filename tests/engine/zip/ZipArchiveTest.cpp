#include "engine/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

engine::Bytes B(const std::string& s) { return engine::Bytes(s.begin(), s.end()); }

TEST(ZipArchiveTest, WritesAndReadsEntriesFromMemoryAndFile) {
  engine::ZipWriter w;
  w.Add("a.txt", B("alpha"), 0);
  w.Add("dir/b.lua", B(std::string(10000, 'b')));
  w.Add("中文/名.txt", B("utf8 name"));
  engine::Bytes zip = w.Finish();
  EXPECT_EQ(zip, w.Finish()) << "the same content gives the same bytes";

  engine::ZipArchive mem;
  ASSERT_TRUE(mem.OpenMemory(zip)) << mem.error();
  EXPECT_EQ(mem.EntryNames(), (std::vector<std::string>{"a.txt", "dir/b.lua", "中文/名.txt"}));
  EXPECT_EQ(*mem.Read("a.txt"), B("alpha"));
  EXPECT_EQ(mem.Read("dir/b.lua")->size(), 10000u);
  EXPECT_EQ(*mem.Read("中文/名.txt"), B("utf8 name"));
  EXPECT_FALSE(mem.Read("missing").has_value());
  EXPECT_NE(mem.error().find("missing"), std::string::npos);

  auto path = std::filesystem::temp_directory_path() / ("ziptest_" + std::to_string(::getpid()) + ".zip");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
  engine::ZipArchive file;
  ASSERT_TRUE(file.OpenFile(path.string())) << file.error();
  EXPECT_EQ(file.EntryCount(), 3u);
  EXPECT_EQ(file.Find("dir/b.lua"), 1);
  std::filesystem::remove(path);
}

TEST(ZipArchiveTest, DamagedOrMissingArchivesFailWithAReason) {
  engine::ZipArchive z;
  EXPECT_FALSE(z.OpenMemory(B("not a zip at all, just text")));
  EXPECT_FALSE(z.error().empty());
  EXPECT_FALSE(z.OpenFile("/nonexistent/dir/x.zip"));
  EXPECT_NE(z.error().find("/nonexistent/dir/x.zip"), std::string::npos);

  engine::ZipWriter w;
  w.Add("big.bin", engine::Bytes(50000, 7));
  engine::Bytes zip = w.Finish();
  zip.resize(zip.size() / 2);  // central directory gone
  EXPECT_FALSE(z.OpenMemory(zip));
}

}  // namespace
