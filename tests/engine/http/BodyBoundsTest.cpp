// What a resource server can make a transfer hold: capped bodies in memory, file bodies of their
// expected size, a floor speed, and its status line in the error text, on loopback fault servers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/http/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RawHttpServer.h"

namespace fs = std::filesystem;
using testsupport::RawHttpServer;

namespace {

const std::string kChunk(16384, 'x');

// An answer whose body never ends (no declared length, the connection closes it).
void Endless(RawHttpServer::Conn& c) {
  if (!c.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
  // A failed Write is the only way out, so this handler runs until the client drops the
  // connection.
  while (c.Write(kChunk)) {
  }
}

// Gives each test its own directory and a server that the test starts itself with Serve. A test
// that needs no server leaves server_ null.
class BodyBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("bodybounds_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The client lets go of its pooled connections first, then the server stops, and the directory
    // goes last.
    engine::WebRequest::CloseIdleConnections();
    server_.reset();
    fs::remove_all(dir_);
  }
  void Serve(RawHttpServer::Handler h) { server_ = std::make_unique<RawHttpServer>(std::move(h)); }
  static bool RunFramesUntil(const std::function<bool()>& pred) { return enginetest::RunFramesUntil(pred); }
  // Needs a server from Serve. It returns the request whatever its outcome, so callers check the
  // result themselves. The wait uses EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  engine::WebRequestPtr Run(const std::string& path, std::unique_ptr<engine::DownloadHandler> h) {
    auto r = engine::WebRequest::Get(server_->url() + path);
    r->SetDownloadHandler(std::move(h));
    r->SendWebRequest();
    EXPECT_TRUE(RunFramesUntil([&] { return r->isDone(); }));
    return r;
  }

  fs::path dir_;
  std::unique_ptr<RawHttpServer> server_;
};

TEST_F(BodyBoundsTest, AnEndlessBodyFailsAtTheCapWithMemoryBounded) {
  Serve(Endless);
  // 1 << 20 is 1048576, the number the error text below must show.
  constexpr size_t kCap = 1 << 20;
  auto r = Run("/appVersion.dat", std::make_unique<engine::DownloadHandlerBuffer>(kCap));
  EXPECT_EQ(r->result(), engine::WebRequest::Result::DataProcessingError);
  EXPECT_EQ(r->error(), "Response too large: more than the cap of 1048576 bytes");
  EXPECT_LE(r->downloadHandler()->data().size(), kCap);
  // Stopped there: at most one more piece of the transfer arrived.
  EXPECT_LE(r->downloadedBytes(), kCap + 65536);
}

TEST_F(BodyBoundsTest, CapsAndExpectedSizesAgainstTheDeclaredLength) {
  // Each answer declares a length and sends the body slowly: a refused length fails before its
  // first byte.
  std::atomic<int64_t> declared{0};
  Serve([&](RawHttpServer::Conn& c) {
    const int64_t n = declared;
    if (!c.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n")) return;
    // The last piece is cut to what is left: a length of 4096 goes out as four pieces of 1000 and
    // one of 96.
    for (int64_t sent = 0; sent < n; sent += 1000) {
      // With 5 ms before each piece, the 269000000-byte answer would take over 20 minutes, so that
      // case can finish in time only if the client gives up early. A false Pause or Write ends the
      // handler.
      if (!c.Pause(5) || !c.Write(std::string(static_cast<size_t>(std::min<int64_t>(1000, n - sent)), 'y'))) return;
    }
  });
  const std::string out = (dir_ / "f.bin_TMP").string();
  struct Case {
    const char* what;
    int64_t declared;
    // A factory and not a handler, because Run takes ownership and each case needs a new one built
    // just before its request.
    std::function<std::unique_ptr<engine::DownloadHandler>()> make;
    std::string error;  // empty: success
  } cases[] = {
      {"a record over its cap", 1000000000, [] { return std::make_unique<engine::DownloadHandlerBuffer>(4096); },
       "Response too large: its length 1000000000 is more than the cap of 4096 bytes"},
      {"a record within its cap", 4096, [] { return std::make_unique<engine::DownloadHandlerBuffer>(4096); }, ""},
      {"a file longer than its entry", 269000000,
       [&] { return std::make_unique<engine::DownloadHandlerFile>(out, false, true, 3000); },
       "Response length 269000000 differs from the expected 3000 bytes of " + out},
      {"a file shorter than its entry", 2000,
       [&] { return std::make_unique<engine::DownloadHandlerFile>(out, false, true, 3000); },
       "Response length 2000 differs from the expected 3000 bytes of " + out},
      {"a file of its entry's size", 3000,
       [&] { return std::make_unique<engine::DownloadHandlerFile>(out, false, true, 3000); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the request goes out, since the handler reads it when it answers.
    declared = c.declared;
    auto r = Run("/x", c.make());
    EXPECT_EQ(r->error(), c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(r->result(), engine::WebRequest::Result::DataProcessingError);
      EXPECT_EQ(r->downloadedBytes(), 0u) << "refused before the first byte";
    }
    r->Dispose();
    // The cast gives null for the two buffer cases, which have no file to look at.
    if (r->downloadHandlerAs<engine::DownloadHandlerFile>()) {
      // These receivers keep their file on failure, so a refused body leaves an empty one.
      // file_size throws for a missing file, so the check also shows that it exists.
      EXPECT_EQ(fs::file_size(out), c.error.empty() ? 3000u : 0u);
    }
  }
}

TEST_F(BodyBoundsTest, AFileBodyStopsAtItsExpectedSize) {
  Serve(Endless);
  const std::string kept = (dir_ / "kept.bin_TMP").string();
  // 40000 is no multiple of the server's 16384-byte writes: the limit falls inside the third one,
  // which covers 32768 to 49152.
  auto r = Run("/f", std::make_unique<engine::DownloadHandlerFile>(kept, false, true, 40000));
  EXPECT_EQ(r->result(), engine::WebRequest::Result::DataProcessingError);
  EXPECT_EQ(r->error(), "Response longer than the expected 40000 bytes of " + kept);
  r->Dispose();
  // Only an upper bound: the piece that crosses the limit may be cut or dropped whole.
  EXPECT_LE(fs::file_size(kept), 40000u) << "nothing past the size is written";
  // A digest was asked for with the third argument, but a body that failed must not have one.
  EXPECT_EQ(r->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(), "");

  // A file that is removed on failure is gone.
  const std::string tmp = (dir_ / "gone.bin_TMP").string();
  auto g = Run("/f", std::make_unique<engine::DownloadHandlerFile>(tmp, true, true, 40000));
  EXPECT_FALSE(g->error().empty());
  // Checked without Dispose: the removal has to be complete once the request reads as done.
  EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(BodyBoundsTest, AnErrorPageOverTheCapStillReportsItsStatus) {
  Serve([](RawHttpServer::Conn& c) {
    c.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'e'));
  });
  // The 1000-byte page is far over the cap of 64, yet the status must win: callers need to see a
  // 404, not a size error.
  auto r = Run("/appVersion.dat.sig", std::make_unique<engine::DownloadHandlerBuffer>(64));
  EXPECT_EQ(r->result(), engine::WebRequest::Result::ProtocolError);
  EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(r->responseCode(), 404);
}

TEST_F(BodyBoundsTest, ARedirectIsNotHeldToTheLengthOfTheFinalBody) {
  Serve([](RawHttpServer::Conn& c) {
    // rfind from position 0 is a prefix test, and the space after the path keeps longer paths from
    // matching.
    if (c.request().rfind("GET /moved ", 0) == 0)
      c.Write("HTTP/1.1 302 Found\r\nLocation: /here\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" +
              std::string(5000, 'r'));
    else
      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + std::string(100, 'h'));
  });
  const std::string out = (dir_ / "h.bin").string();
  // The expected 100 applies to the last answer only. Were it checked against the redirect's 5000
  // bytes, the request would fail before following it.
  auto r = Run("/moved", std::make_unique<engine::DownloadHandlerFile>(out, true, false, 100));
  EXPECT_EQ(r->error(), "");
  r->Dispose();
  EXPECT_EQ(fs::file_size(out), 100u);
}

TEST_F(BodyBoundsTest, ALocalFileIsHeldToTheCapAsAnAnswerIs) {
  const fs::path big = dir_ / "big.dat";
  // The temporary stream closes at the end of the statement, so all 10000 bytes are on disk before
  // the request starts.
  std::ofstream(big, std::ios::binary) << std::string(10000, 'b');
  // Sent by hand because Run puts the server's address before the path, and this test has no
  // server.
  auto r = engine::WebRequest::Get("file://" + big.string());
  r->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>(4096));
  r->SendWebRequest();
  ASSERT_TRUE(RunFramesUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->error(), "Response too large: its length 10000 is more than the cap of 4096 bytes");
  EXPECT_TRUE(r->downloadHandler()->data().empty());
}

TEST_F(BodyBoundsTest, ATrickledBodyIsAStalledAttempt) {
  // Two bytes a second of a declared 1000: under the old limit of one byte a second it never stalled.
  Serve([](RawHttpServer::Conn& c) {
    if (!c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")) return;
    while (c.Pause(500) && c.Write("t")) {
    }
  });
  EXPECT_GT(engine::WebRequest::defaultMinSpeed(), 2) << "the build's floor is above a trickle";
  auto r = engine::WebRequest::Get(server_->url() + "/version.dat");
  EXPECT_EQ(r->minSpeed, engine::WebRequest::defaultMinSpeed());
  r->stallTimeout = 1;
  // The trickle would need 500 s for the whole body, and this total limit is longer still, so only
  // the stall check can end the request within the bound below.
  r->timeout = 1000;
  const auto sent = std::chrono::steady_clock::now();
  r->SendWebRequest();
  ASSERT_TRUE(RunFramesUntil([&] { return r->isDone(); }));
  EXPECT_EQ(r->error(), "Request stalled: less than " + std::to_string(r->minSpeed) + " bytes/s for 1 s");
  EXPECT_EQ(r->result(), engine::WebRequest::Result::ConnectionError);
  EXPECT_GT(r->downloadedBytes(), 0u) << "bytes did arrive";
  // libcurl measures the speed over a few seconds, so the stall shows a little after the window.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(8));
}

TEST_F(BodyBoundsTest, AStatusLineReachesTheErrorTextWithItsControlsEscaped) {
  Serve([](RawHttpServer::Conn& c) {
    // The literal is split after \x9b because a hex escape takes in every hex digit that follows,
    // and the 1 would become part of it.
    c.Write("HTTP/1.1 503 \x1b]0;owned\x07\x1b[2J\xc2\x9b" "1m\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  auto r = Run("/appVersion.dat", std::make_unique<engine::DownloadHandlerBuffer>());
  EXPECT_EQ(r->result(), engine::WebRequest::Result::ProtocolError);
  EXPECT_EQ(r->error(), "HTTP/1.1 503 \\e]0;owned\\x07\\e[2J\\u009b1m");
  // Without the cast, a signed char would turn bytes from 0x80 up into negative numbers and fail
  // the comparison.
  for (char ch : r->error()) EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
}

}  // namespace
