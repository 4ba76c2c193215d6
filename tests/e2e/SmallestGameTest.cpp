// The README's smallest game: every listing the README shows under a "<!-- file: PATH -->" mark is
// the file at PATH byte for byte, and the game those files make, packed as the README says (the
// sample's version-1 content with the smallest game's scripts, module table and sound laid over
// it), opens its window, prints, plays its sound, closes the loading screen and quits with 0.
#include <set>

#include "tests/e2e/DemoFixture.h"

namespace {

using e2e::Contains;
using e2e::InOrder;
using e2e::RunResult;
using e2e::Slurp;
namespace fs = std::filesystem;

fs::path Source() { return fs::path(CLIENT_SOURCE_DIR); }

struct Listing {
  std::string path;  // as the mark names it, from the tree's root
  std::string text;  // the fenced block after the mark, with its last line break
};

// Every "<!-- file: PATH -->" mark of markdown and the fenced block that follows it.
std::vector<Listing> Listings(const std::string& markdown) {
  std::vector<Listing> out;
  const std::string mark = "<!-- file: ";
  for (size_t at = markdown.find(mark); at != std::string::npos; at = markdown.find(mark, at + 1)) {
    size_t end = markdown.find(" -->", at);
    if (end == std::string::npos) break;
    Listing l;
    l.path = markdown.substr(at + mark.size(), end - at - mark.size());
    size_t open = markdown.find("```", end);
    size_t body = open == std::string::npos ? open : markdown.find('\n', open);
    size_t close = body == std::string::npos ? body : markdown.find("\n```", body);
    if (close != std::string::npos) l.text = markdown.substr(body + 1, close - body);
    out.push_back(l);
  }
  return out;
}

class SmallestGameTest : public e2e::DemoTest {};

TEST_F(SmallestGameTest, TheReadmeListingsAreTheFilesOfExamplesSmallest) {
  std::vector<Listing> listings = Listings(Slurp(Source() / "README.md"));
  std::set<std::string> paths;
  for (const Listing& l : listings) {
    paths.insert(l.path);
    ASSERT_TRUE(fs::exists(Source() / l.path)) << "the README shows " << l.path << ", which is not in the tree";
    EXPECT_TRUE(l.text == Slurp(Source() / l.path))
        << "the README's listing of " << l.path << " differs from the file: copy the file into the README again";
  }
  for (const char* p : {"examples/smallest/lua/Main.lua", "examples/smallest/conf/module.txt", "examples/smallest/GameVersion.json"})
    EXPECT_TRUE(paths.count(p)) << "the README shows no listing of " << p;
}

TEST_F(SmallestGameTest, ItOpensItsWindowPrintsPlaysItsSoundAndQuitsWithZero) {
  // The README's steps: the sample's version-1 content, the smallest game's files over it.
  fs::path content = root / "content";
  fs::copy(Content() / "v1", content, fs::copy_options::recursive);
  fs::remove_all(content / "lua");
  fs::path smallest = Source() / "examples/smallest";
  fs::copy(smallest / "lua", content / "lua", fs::copy_options::recursive);
  fs::copy(smallest / "conf", content / "conf", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy(smallest / "assets", content / "assets", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(smallest / "GameVersion.json", app / "GameVersion.json", fs::copy_options::overwrite_existing);
  Pack({"--src", (content / "assets").string(), "--lua", (content / "lua").string(), "--conf", (content / "conf").string(),
        "--package", (app / "StreamingAssets").string(), "--version", "1"});

  RunResult r = RunApp({});
  ASSERT_TRUE(r.code) << "the run did not end\n" << r.err;
  EXPECT_EQ(*r.code, 0) << r.err;
  EXPECT_TRUE(InOrder(r.err, {"[I] [smallest] window Hello awake\n", "[I] [smallest] window shown: hello\n",
                              "status: loading screen closed", "[I] [smallest] sound played\n",
                              "lmainapp: ran ", "the application quit"}));
  EXPECT_FALSE(Contains(r.err, "[smallest] no sound")) << r.err;
  for (const char* bad : {"\n[E] ", "\n[X] "}) EXPECT_FALSE(Contains(r.err, bad)) << r.err;
  ExpectCacheWhole();
}

}  // namespace
