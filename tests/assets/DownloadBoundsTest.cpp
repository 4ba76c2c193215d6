// The downloaders against resource servers that send too much, lie about lengths or put terminal
// escapes in their status lines, and a cached file that does not match its entry.
#include <httplib.h>

#include <algorithm>
#include <atomic>

#include "assets/AssetVersion.h"
#include "assets/Helps.h"
#include "assets/HttpDldFile.h"
#include "assets/HttpPreDldFile.h"
#include "core/base/LuaFacade.h"
#include "engine/http/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "tests/assets/AssetFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/RawHttpServer.h"

namespace {
using namespace assettest;
using testsupport::HttpServer;
using testsupport::RawHttpServer;

// The largest size the watched file had at any frame.
class FileSizeWatch : public engine::Component {
 public:
  // A missing file sets the error code and leaves largest as it was. That is the normal state
  // before a temporary file is created and after it has been moved or deleted.
  void Update() override {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (!ec) largest = std::max<uintmax_t>(largest, n);
  }
  std::string path;
  uintmax_t largest = 0;
};

// Runs both downloaders on one 5000-byte file whose table entry is built by hand, so a test can
// let the server's answer or the cached copy disagree with it.
class DownloadBoundsTest : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    content = std::string(5000, 'c');
    // The bytes run through all 256 values, zero and control characters included, since 7 and 256
    // share no factor.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    md5Name = Helps::GetBytesMD5(content.data(), content.size()) + ".bin";
    LuaFacade::callback = [](const std::string&, const std::any&, const std::string&) {};
  }
  void TearDown() override {
    LuaFacade::callback = nullptr;
    // The client side goes first: running downloads and idle connections end before the servers
    // they talk to.
    engine::Application::Reset();
    engine::WebRequest::CloseIdleConnections();
    http.reset();
    raw.reset();
    AssetFixture::TearDown();
  }
  // A table whose one entry, out of date, is `content` under `name`.
  std::shared_ptr<com::orbix::proto::FileVersion> InitTable(const std::string& root, const std::string& name = "a.bin") {
    HttpHelp::rootUrl = root;
    auto r = std::make_shared<com::orbix::proto::ResouceVersion>();
    r->set_version(2);
    auto* e = r->add_versionfiles();
    e->set_filename(name);
    e->set_version(2);
    // Local version 0 against version 2 marks the entry as out of date, and a new call brings it
    // back to that state.
    e->set_localversion(0);
    e->set_filemd5name(md5Name);
    e->set_size(static_cast<int>(content.size()));
    AssetVersion::instance()->Init(nullptr, r);
    return AssetVersion::instance()->GetServerFileInfo(name);
  }
  std::string FinalPath() const { return (cache / md5Name).string(); }
  std::string Served() const { return "/ver/2/" + md5Name; }
  // Puts the real file where the entry's url leads. A handler set for the same path answers in its
  // place.
  void ServeFile() {
    WriteFile(dir / "www/ver/2" / md5Name, content);
    http = std::make_unique<HttpServer>((dir / "www").string());
  }
  // One file through the single-file downloader: its error ("" on success).
  std::string LoadOne(const std::string& name = "a.bin") {
    bool done = false;
    std::string error;
    HttpDldFile::instance()->Load(
        name, [&](const std::string&) { done = true; },
        [&](const std::string&, const std::string& e) {
          done = true;
          error = e;
        });
    EXPECT_TRUE(RunFramesUntil([&] { return done; }));
    return error;
  }
  bool NoTmpFiles() const {
    for (auto& e : fs::directory_iterator(cache))
      if (e.path().string().find("_TMP") != std::string::npos) return false;
    return true;
  }

  std::string content, md5Name;
  std::unique_ptr<HttpServer> http;
  std::unique_ptr<RawHttpServer> raw;
};

using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

const std::string kChunk(4096, 'z');

// A body that never ends.
void Endless(const httplib::Request&, httplib::Response& res) {
  // The sink's done is not called, so the provider is asked for more until a write fails because
  // the client has gone.
  res.set_chunked_content_provider("application/octet-stream",
                                   [](size_t, httplib::DataSink& sink) { return sink.write(kChunk.data(), kChunk.size()); });
}

// A length far past the entry's, with a body that follows it.
void HugeLength(const httplib::Request&, httplib::Response& res) {
  // Each call writes 4096 bytes whatever amount is asked for; the client is expected to turn away
  // at the header.
  res.set_content_provider(269000000, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
    return sink.write(kChunk.data(), kChunk.size());
  });
}

struct BodyCase {
  const char* what;
  Answer answer;
  std::string error;  // the start of the recorded error; the temporary path follows
};

// The two answers meet different checks. The chunked one declares no length, so it is stopped
// while the bytes arrive; the other declares 269000000 and is refused on that number alone.
const BodyCase kBodyCases[] = {
    {"an endless body", Endless, "Response longer than the expected 5000 bytes of "},
    {"a length far past the entry's size", HugeLength, "Response length 269000000 differs from the expected 5000 bytes of "},
};

// Each case puts the entry back to out of date and replaces the handler, then lets the single-file
// downloader use up its four attempts. The watch lives through both cases, so largest is the
// maximum over all eight attempts and must stay within 5000.
TEST_F(DownloadBoundsTest, ASingleFileBodyNeverPassesItsEntrysSize) {
  ServeFile();
  auto* watch = engine::GameObject::Create("watch")->AddComponent<FileSizeWatch>();
  watch->path = FinalPath() + "_TMP";
  for (const auto& c : kBodyCases) {
    SCOPED_TRACE(c.what);
    http->ResetRequests();
    http->SetHandler(Served(), c.answer);
    InitTable(http->url());
    EXPECT_EQ(LoadOne(), c.error + FinalPath() + "_TMP");
    EXPECT_EQ(http->RequestCount(Served()), 4) << "each attempt failed";
    EXPECT_LE(watch->largest, content.size());
    EXPECT_TRUE(NoTmpFiles());
    EXPECT_FALSE(fs::exists(FinalPath()));
    EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate("a.bin"));
  }
}

TEST_F(DownloadBoundsTest, ABulkFileBodyNeverPassesItsEntrysSize) {
  ServeFile();
  auto* watch = engine::GameObject::Create("watch")->AddComponent<FileSizeWatch>();
  watch->path = FinalPath() + "_TMP";
  for (const auto& c : kBodyCases) {
    SCOPED_TRACE(c.what);
    http->ResetRequests();
    http->SetHandler(Served(), c.answer);
    auto entry = InitTable(http->url());
    std::vector<std::string> failed;
    HttpPreDldFile::instance()->Load({entry}, "", entry->size(), [] {},
                                     [&](const std::vector<std::string>& f) { failed = f; });
    ASSERT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
    EXPECT_EQ(failed, std::vector<std::string>{"a.bin"});
    EXPECT_EQ(HttpPreDldFile::instance()->FailureReason("a.bin"), c.error + FinalPath() + "_TMP");
    EXPECT_EQ(http->RequestCount(Served()), 2) << "the first attempt and its retry";
    EXPECT_LE(watch->largest, content.size());
    EXPECT_TRUE(NoTmpFiles());
  }
}

TEST_F(DownloadBoundsTest, AStatusLineAndARecordsNamesReachTheLogEscaped) {
  raw = std::make_unique<RawHttpServer>([](RawHttpServer::Conn& c) {
    // Sent as raw text so that the escape and bell characters stay in the reason phrase on their
    // way to the client.
    c.Write("HTTP/1.1 404 \x1b]0;owned\x07\x1b[2J\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  auto entry = InitTable(raw->url(), "UI/\x1b[31mred.bin");
  ASSERT_TRUE(entry);
  std::vector<std::string> failed;
  HttpPreDldFile::instance()->Load({entry}, "", entry->size(), [] {}, [&](const std::vector<std::string>& f) { failed = f; });
  ASSERT_TRUE(RunFramesUntil([&] { return !failed.empty(); }));
  // The escape byte is logged as \e and the bell as \x07. The line appears twice, for the first
  // attempt and for the retry, whereas the final failure line below appears once.
  EXPECT_EQ(CountLog("HttpPreDldFile error : UI/\\e[31mred.bin : HTTP/1.1 404 \\e]0;owned\\x07\\e[2J"), 2);
  EXPECT_EQ(CountLog("HttpPreDldFile failed : UI/\\e[31mred.bin ("), 1);
  auto single = LoadOne("UI/\x1b[31mred.bin");
  EXPECT_EQ(single, "HTTP/1.1 404 \\e]0;owned\\x07\\e[2J");
  // The downloaders' own lines, and the table's line naming the file it fetches.
  int lines = 0;
  for (const auto& l : log) {
    if (l.rfind("HttpPreDldFile", 0) != 0 && l.rfind("HttpDldFile", 0) != 0 && l.rfind("Download File", 0) != 0 &&
        l.rfind("加载远端资源", 0) != 0)
      continue;
    ++lines;
    // The cast matters: where char is signed, the UTF-8 bytes of the Chinese log text are negative
    // and would count as below 0x20.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }), 0) << l;
  }
  // Makes sure the loop above had lines to check.
  EXPECT_GE(lines, 4);
  EXPECT_EQ(CountLog("Download File : " + raw->url() + "/ver/2/" + md5Name), 1);
}

struct CachedCase {
  const char* what;
  bool whole;    // the cached file is the entry's bytes
  size_t bytes;  // else its length: damaged (the entry's size) or cut
  int requests;
};

const CachedCase kCachedCases[] = {
    {"a damaged file is fetched again", false, 0, 1},
    {"a cut file is fetched again", false, 100, 1},
    {"a whole file is kept", true, 0, 0},
};

// The table calls the entry out of date in each case, though a file of that name is already there;
// the digest decides whether it is fetched. Both downloaders go through the same three cases.
TEST_F(DownloadBoundsTest, ACachedFileIsTakenOnlyWhenItsDigestMatches) {
  ServeFile();
  for (const bool bulk : {false, true}) {
    for (const auto& c : kCachedCases) {
      SCOPED_TRACE(std::string(bulk ? "bulk: " : "single: ") + c.what);
      http->ResetRequests();
      auto entry = InitTable(http->url());
      log.clear();
      // With bytes at 0 the file is 5000 times the letter d: the right size with the wrong
      // content, which a comparison of sizes would let through. With 100 it is the first 100 bytes
      // of the real file.
      WriteFile(FinalPath(), c.whole ? content : c.bytes ? content.substr(0, c.bytes) : std::string(content.size(), 'd'));
      if (bulk) {
        bool done = false;
        HttpPreDldFile::instance()->Load({entry}, "", entry->size(), [&] { done = true; },
                                         [&](const std::vector<std::string>&) { done = true; });
        ASSERT_TRUE(RunFramesUntil([&] { return done; }));
      } else {
        EXPECT_EQ(LoadOne(), "");
      }
      EXPECT_EQ(http->RequestCount(Served()), c.requests);
      EXPECT_EQ(ReadFile(FinalPath()), content);
      // A kept file makes the entry current too, without a request.
      EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate("a.bin"));
      EXPECT_EQ(CountLog("Already Dowload File a.bin to " + FinalPath()), c.requests == 0 ? 1 : 0);
      EXPECT_EQ(CountLog("does not match its digest: downloading it again"), c.requests);
      EXPECT_TRUE(NoTmpFiles());
    }
  }
}

}  // namespace
