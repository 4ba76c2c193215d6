// docs/script-api.md is what the bindings give today: the reference is written again into a
// temporary folder and compared with the committed file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ScriptApiDocTest, TheCommittedReferenceIsTheOneTheBindingsGive) {
  fs::path dir = fs::temp_directory_path() / ("fc_apidoc_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  fs::path written = dir / "script-api.md";
  std::string cmd = "'" + (fs::path(CLIENT_BINARY_DIR) / "lmainapp").string() + "' --write-api '" + written.string() + "' 2> /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string fresh = Slurp(written);
  ASSERT_FALSE(fresh.empty());
  // The reference names what the scripts reach: a class with its members, an entry point, a
  // notification.
  for (const char* part : {"### GameObject", "`SetActive(boolean)`", "`Main.Start`", "`START_UP`", "read-only", "writable"})
    EXPECT_NE(fresh.find(part), std::string::npos) << part;
  std::string committed = Slurp(fs::path(CLIENT_SOURCE_DIR) / "docs/script-api.md");
  EXPECT_TRUE(fresh == committed)
      << "docs/script-api.md is stale: write it again with `cmake --build --preset default --target script_api_doc`";
  // The same build writes the same bytes.
  fs::path again = dir / "again.md";
  cmd = "'" + (fs::path(CLIENT_BINARY_DIR) / "lmainapp").string() + "' --write-api '" + again.string() + "' 2> /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(Slurp(again) == fresh);
}

}  // namespace
