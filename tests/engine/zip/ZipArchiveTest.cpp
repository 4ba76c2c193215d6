/*
 * Checks that zip archives can be written and read back from memory and from a file, and that
 * damaged or oversized ones fail with a reason. The archives are built in the tests by ZipWriter,
 * and some then get a false size written into their headers. The global operator new is replaced
 * to record the largest request, so one test can see how much memory a read reserves. That record
 * covers the whole program, so it must be reset just before the call to be measured.
 */
#include "engine/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "tests/support/TempDir.h"

// The largest single allocation since the last reset, to see what a read reserves.
static std::atomic<size_t> largestAllocation{0};

// The replacements pair with each other; GCC cannot tell once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  size_t seen = largestAllocation.load(std::memory_order_relaxed);
  // Raises the record only if size is larger. A failed exchange loads the current value into seen,
  // so the loop ends once another thread has stored something at least as large.
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
  // requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced too, so that memory from malloc is released with free whichever
// form is called.
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

engine::Bytes B(const std::string& s) { return engine::Bytes(s.begin(), s.end()); }

// A one-entry archive whose headers declare `declared` uncompressed bytes for the entry.
engine::Bytes WithDeclaredSize(engine::Bytes zip, uint32_t declared) {
  // Finds the first place where the four signature bytes occur and overwrites the size field at a
  // fixed distance from it. This is why the archive should have one entry.
  auto patch = [&](const char* signature, size_t sizeOffset) {
    auto at = std::search(zip.begin(), zip.end(), signature, signature + 4);
    ASSERT_NE(at, zip.end());
    // Zip stores numbers low byte first: 300 << 20 is 0x12C00000 and is written as 00 00 C0 12.
    for (int i = 0; i < 4; ++i) at[sizeOffset + i] = static_cast<uint8_t>(declared >> (8 * i));
  };
  patch("PK\x03\x04", 22);  // local header
  patch("PK\x01\x02", 24);  // central directory
  return zip;
}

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

  test::TempDir tmp;  // removed also when an assertion fails
  auto path = std::filesystem::path(tmp.path()) / "test.zip";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is opened for reading.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
  engine::ZipArchive file;
  ASSERT_TRUE(file.OpenFile(path.string())) << file.error();
  EXPECT_EQ(file.EntryCount(), 3u);
  // Find gives the zero-based position in the order of adding, so the second entry is 1.
  EXPECT_EQ(file.Find("dir/b.lua"), 1);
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
  // The central directory stands at the end of a zip, so cutting off the second half removes it.
  zip.resize(zip.size() / 2);  // central directory gone
  EXPECT_FALSE(z.OpenMemory(zip));
}

TEST(ZipArchiveTest, EntriesLargerThanTheCallersLimitAreRefused) {
  engine::ZipWriter w;
  w.Add("big.bin", engine::Bytes(10000, 7));
  engine::Bytes zip = w.Finish();
  engine::ZipArchive z;
  ASSERT_TRUE(z.OpenMemory(zip));
  // The limit is inclusive: 9999 refuses an entry of 10000 bytes, and 10000 lets it through.
  EXPECT_FALSE(z.Read("big.bin", 9999).has_value());
  EXPECT_NE(z.error().find("the limit is 9999"), std::string::npos) << z.error();
  EXPECT_EQ(z.Read("big.bin", 10000)->size(), 10000u);

  // Declared beyond the default limit of 256 MiB: refused before anything is read.
  ASSERT_TRUE(z.OpenMemory(WithDeclaredSize(zip, 300u << 20)));
  EXPECT_FALSE(z.Read("big.bin").has_value());
  EXPECT_NE(z.error().find("too large"), std::string::npos) << z.error();
}

TEST(ZipArchiveTest, ABufferGrowsWithTheBytesReadNotWithTheDeclaredSize) {
  engine::ZipWriter w;
  w.Add("lies.bin", engine::Bytes(50000, 3));
  engine::ZipArchive z;
  // 200 MiB is below the default limit, so the size check does not refuse it and the read really
  // starts.
  ASSERT_TRUE(z.OpenMemory(WithDeclaredSize(w.Finish(), 200u << 20)));  // within the default limit
  // Reset after the archive is built and opened, so only the allocations of Read count.
  largestAllocation = 0;
  // The data ends after 50000 bytes, far short of the declared size, so the read must fail and not
  // return a short result.
  EXPECT_FALSE(z.Read("lies.bin").has_value());
  EXPECT_LT(largestAllocation.load(), size_t{1} << 20) << "no buffer of the declared 200 MiB";
  EXPECT_FALSE(z.error().empty());
}

}  // namespace
