/*
 * Drives WebRequest against real local servers, from a plain GET to TLS, redirects and shutdown. A
 * test sets up a fault or route, sends a request and runs frames until it is done, because
 * transfers progress off the main thread while completion is handed over on it. Tests that care
 * about that split call PollAll, WaitForPosts or RunFrame themselves. The CA file, the idle
 * connections and the active count are shared by all requests in the process, so tests must put
 * them back or drain them.
 */
#include "engine/http/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"

namespace fs = std::filesystem;
using testsupport::HttpServer;

namespace {

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("webreq_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // Only www is served. Download targets and other private files go beside it, out of the
    // server's reach.
    fs::create_directories(dir_ / "www");
    Write("www/a.bin", std::string(100000, 'a'));
    Write("www/hello.txt", "hello");
    server_ = std::make_unique<HttpServer>((dir_ / "www").string());
  }
  void TearDown() override {
    // The CA file is a process-wide setting that the HTTPS tests change, so it is reset here for
    // whichever test comes next.
    engine::WebRequest::SetCaFile({});
    engine::WebRequest::CloseIdleConnections();
    server_.reset();
    fs::remove_all(dir_);
  }
  // Creates parent directories as needed. The stream is a temporary, so the file is complete when
  // this returns and can be requested at once.
  void Write(const std::string& rel, const std::string& s) {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel, std::ios::binary) << s;
  }
  // Runs frames until the request is done (bounded in real time: the server is real).
  static void Wait(const engine::WebRequestPtr& r) {
    ASSERT_TRUE(RunFramesUntil([&] { return r->isDone(); }));
  }
  static bool RunFramesUntil(const std::function<bool()>& pred) { return enginetest::RunFramesUntil(pred); }
  std::string Url(const std::string& p) const { return server_->url() + p; }

  fs::path dir_;
  std::unique_ptr<HttpServer> server_;
};

TEST_F(WebRequestTest, GetsIntoMemoryAndIntoAFile) {
  auto r = engine::WebRequest::Get(Url("/hello.txt"));
  r->SendWebRequest();
  EXPECT_FALSE(r->isDone()) << "completes in a later frame";
  Wait(r);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->result(), engine::WebRequest::Result::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->downloadHandler()->text(), "hello");
  EXPECT_EQ(r->downloadProgress(), 1.0f);

  auto f = engine::WebRequest::Get(Url("/a.bin"));
  // Nothing here creates the out directory, so the receiver has to do it.
  std::string out = (dir_ / "out/a.bin").string();
  f->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out, true, true));
  f->SendWebRequest();
  Wait(f);
  EXPECT_EQ(f->error(), "");
  // Disposed before the size is read, so that the receiver has finished with the file. The handler
  // and its digest can still be reached afterwards.
  f->Dispose();
  EXPECT_EQ(fs::file_size(out), 100000u);
  // The digest streamed with the body is the file's.
  EXPECT_EQ(f->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(),
            "1AF6D6F2F682F76F80E606AEAAEE1680");
  // A file receiver asked for no digest has none.
  auto g = engine::WebRequest::Get(Url("/hello.txt"));
  // The third argument, which asks for a digest, is left at its default.
  g->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>((dir_ / "out/h.txt").string()));
  g->SendWebRequest();
  Wait(g);
  EXPECT_EQ(g->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(), "");
}

TEST_F(WebRequestTest, ServerFaultsBecomeErrorsAndRemovePartialFiles) {
  struct Case {
    HttpServer::Fault fault;
    std::string errorPart;
    engine::WebRequest::Result result;
  } cases[] = {
      {HttpServer::Fault::NotFound, "404", engine::WebRequest::Result::ProtocolError},
      {HttpServer::Fault::ServerError, "500", engine::WebRequest::Result::ProtocolError},
      {HttpServer::Fault::DropMidFile, "", engine::WebRequest::Result::ConnectionError},
  };
  for (const auto& c : cases) {
    server_->SetFault("/a.bin", c.fault);
    // Every case writes to the same path, so a file left by one would show up in the next.
    std::string out = (dir_ / "partial.bin").string();
    auto r = engine::WebRequest::Get(Url("/a.bin"));
    r->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out, true, true));
    r->SendWebRequest();
    Wait(r);
    EXPECT_FALSE(r->error().empty());
    // The digest was requested, so its absence comes from the failure and not from the settings.
    EXPECT_EQ(r->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(), "") << "no digest of a failed body";
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    EXPECT_EQ(r->result(), c.result) << r->error();
    EXPECT_FALSE(fs::exists(out)) << "a failed transfer leaves no file: " << r->error();
  }
}

TEST_F(WebRequestTest, AFailedRequestKeepsTheShareItReceivedAndNeverReadsFinished) {
  struct Case {
    HttpServer::Fault fault;
    float atMost;
  } cases[] = {
      {HttpServer::Fault::NotFound, 0.0f},     // the error page is no part of the body
      {HttpServer::Fault::ServerError, 0.0f},
      {HttpServer::Fault::DropMidFile, 0.5f},  // half the body came, then the reset
  };
  for (const auto& c : cases) {
    server_->SetFault("/a.bin", c.fault);
    auto r = engine::WebRequest::Get(Url("/a.bin"));
    r->SendWebRequest();
    Wait(r);
    ASSERT_FALSE(r->error().empty());
    // A reset halfway through the 100000 bytes leaves at most 50000 of them, a share of 0.5. An
    // error page has its own length and must not count as progress.
    EXPECT_LE(r->downloadProgress(), c.atMost) << r->error();
    EXPECT_LT(r->downloadProgress(), 1.0f) << r->error();
    EXPECT_LE(r->downloadedBytes(), 50000u) << r->error();
  }
  // An aborted request too.
  server_->SetFault("/a.bin", HttpServer::Fault::Stall);
  auto a = engine::WebRequest::Get(Url("/a.bin"));
  a->SendWebRequest();
  // Waits for the first bytes, without which the progress would rightly be zero and the last check
  // would fail.
  ASSERT_TRUE(RunFramesUntil([&] { return a->downloadedBytes() > 0; }));
  a->Abort();
  EXPECT_LT(a->downloadProgress(), 1.0f);
  // Abort must keep the share already received and not reset it.
  EXPECT_GT(a->downloadProgress(), 0.0f);
}

TEST_F(WebRequestTest, ATransferThatReceivesNothingForTheStallTimeFails) {
  // The build's stall setting is the default of every request.
  EXPECT_GT(engine::WebRequest::defaultStallTimeout(), 0.0);
  EXPECT_EQ(engine::WebRequest::Get(Url("/a.bin"))->stallTimeout, engine::WebRequest::defaultStallTimeout());
  // The server holds back for 10 s, longer than the 8 s bound below, so a pass means that the
  // client ended the transfer.
  server_->SetSlowDelayMs(10000);
  server_->SetFault("/a.bin", HttpServer::Fault::Stall);
  auto r = engine::WebRequest::Get(Url("/a.bin"));
  r->stallTimeout = 1;
  // Far beyond the test's length, so the total time limit cannot end the request in place of the
  // stall check.
  r->timeout = 1000;
  const auto sent = std::chrono::steady_clock::now();
  r->SendWebRequest();
  Wait(r);
  EXPECT_EQ(r->error(), "Request stalled: less than " + std::to_string(r->minSpeed) + " bytes/s for 1 s");
  EXPECT_EQ(r->result(), engine::WebRequest::Result::ConnectionError);
  // libcurl averages the speed over a few seconds, so the stall shows a few seconds late.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(8)) << "ended by the stall, not the server";
  EXPECT_LT(r->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, AFreshConnectionNeverReadsWhatAPeerLeftInAnEarlierOne) {
  // A lying length: the first answer declares half its body and leaves the rest in the connection.
  server_->SetFault("/a.bin", HttpServer::Fault::ShortLength, 1);
  auto first = engine::WebRequest::Get(Url("/a.bin"));
  first->SendWebRequest();
  Wait(first);
  // The short answer counts as a success: 50000 bytes were declared and 50000 arrived, so the
  // client has no sign that more follows.
  ASSERT_EQ(first->error(), "");
  EXPECT_EQ(first->downloadHandler()->data().size(), 50000u);
  auto again = engine::WebRequest::Get(Url("/a.bin"));
  // On a reused connection the 50000 leftover bytes could be read as the start of the next answer.
  // A new connection cannot contain them.
  again->freshConnection = true;
  again->SendWebRequest();
  Wait(again);
  EXPECT_EQ(again->error(), "");
  EXPECT_EQ(again->downloadHandler()->data().size(), 100000u);
  // One request each: the full body came from the second answer and not from a hidden retry.
  EXPECT_EQ(server_->RequestCount("/a.bin"), 2);
}

TEST_F(WebRequestTest, TimeOutAndAbortEndTheRequest) {
  server_->SetSlowDelayMs(3000);
  server_->SetFault("/a.bin", HttpServer::Fault::Slow);
  auto r = engine::WebRequest::Get(Url("/a.bin"));
  // Much shorter than the server's 3 s delay, so the timeout comes first.
  r->timeout = 0.2;
  r->SendWebRequest();
  Wait(r);
  EXPECT_EQ(r->error(), "Request timeout");

  std::string out = (dir_ / "aborted.bin").string();
  auto a = engine::WebRequest::Get(Url("/a.bin"));
  a->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out));
  a->SendWebRequest();
  engine::WebRequest::PollAll();
  // The file has to exist before the abort, or its absence afterwards would prove nothing.
  EXPECT_TRUE(fs::exists(out));
  a->Abort();
  // No frame runs in between: Abort finishes the request before it returns.
  EXPECT_TRUE(a->isDone());
  EXPECT_EQ(a->error(), "Request aborted");
  // Removal on failure was not asked for, so this also pins it as the receiver's default.
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(WebRequestTest, LocalFilesReadLikeDownloads) {
  std::string path = (dir_ / "www/hello.txt").string();
  // A bare path must behave just like the same path with the file scheme.
  for (const std::string& url : {"file://" + path, path}) {
    auto r = engine::WebRequest::Get(url);
    r->SendWebRequest();
    EXPECT_FALSE(r->isDone());
    // Read on a worker; what the main thread sees changes only when the result is handed over.
    engine::MainThreadQueue::WaitForPosts(std::chrono::seconds(10));
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->downloadedBytes(), 0u);
    EXPECT_EQ(r->downloadProgress(), 0.0f);
    // Delivers the posted result, which makes the request done without running a whole frame.
    engine::WebRequest::PollAll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->downloadHandler()->text(), "hello");
  }
  auto missing = engine::WebRequest::Get("file://" + (dir_ / "nope.txt").string());
  missing->SendWebRequest();
  Wait(missing);
  EXPECT_NE(missing->error().find("nope.txt"), std::string::npos);
  auto empty = engine::WebRequest::Get("");
  empty->SendWebRequest();
  // An empty URL fails inside SendWebRequest, so it is done at once and needs no Wait.
  EXPECT_TRUE(empty->isDone());
  EXPECT_FALSE(empty->error().empty());
}

TEST_F(WebRequestTest, DecodingReceiversMakeBundlesAndTextures) {
  engine::Texture2D t(2, 2);
  // Four different channel values would reveal swapped channels, and the low alpha would reveal
  // colours altered by transparency on the way through PNG.
  t.SetPixel(1, 1, {1, 2, 3, 4});
  auto png = t.EncodeToPNG();
  Write("www/t.png", std::string(png.begin(), png.end()));
  auto bundle = engine::AssetBundle::Build({{{"t.png", "texture", {}}, png}});
  Write("www/b.tavno3d", std::string(bundle.begin(), bundle.end()));

  auto r = engine::WebRequest::Get(Url("/t.png"));
  r->SetDownloadHandler(std::make_unique<engine::DownloadHandlerTexture>());
  r->SendWebRequest();
  Wait(r);
  auto* th = r->downloadHandlerAs<engine::DownloadHandlerTexture>();
  ASSERT_TRUE(th->texture());
  EXPECT_EQ(th->texture()->GetPixel(1, 1), (engine::Color32{1, 2, 3, 4}));

  // The bundle is read from disk while the texture came over HTTP, so decoding receivers are tried
  // with both kinds of source.
  auto b = engine::WebRequest::Get("file://" + (dir_ / "www/b.tavno3d").string());
  b->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
  b->SendWebRequest();
  Wait(b);
  auto ab = b->downloadHandlerAs<engine::DownloadHandlerAssetBundle>()->assetBundle();
  ASSERT_TRUE(ab);
  // Stored as t.png but found as t: lookup works without the extension.
  EXPECT_TRUE(ab->Contains("t"));

  auto notBundle = engine::WebRequest::Get(Url("/hello.txt"));
  notBundle->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
  notBundle->SendWebRequest();
  Wait(notBundle);
  // A body that is no bundle gives a null bundle, even though the transfer itself went through.
  EXPECT_FALSE(notBundle->downloadHandlerAs<engine::DownloadHandlerAssetBundle>()->assetBundle());
}

TEST_F(WebRequestTest, PostsRawBytesAndForms) {
  // The fixture's server answers GET only: register a POST route on a server of our own.
  httplib::Server s;
  s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
  });
  // Binding comes first because the URLs need the port number. Accepting connections then blocks,
  // so it gets a thread of its own.
  int port = s.bind_to_any_port("127.0.0.1");
  std::thread t([&] { s.listen_after_bind(); });
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  auto raw = engine::WebRequest::Post(base + "/echo", {'{', '}'}, "application/json");
  raw->SendWebRequest();
  Wait(raw);
  EXPECT_EQ(raw->downloadHandler()->text(), "application/json|{}");
  auto form = engine::WebRequest::PostForm(base + "/echo", {{"a b", "1&2"}, {"c", "x"}});
  form->SendWebRequest();
  Wait(form);
  // Names and values are escaped but the separators are not: the space becomes %20 and the inner &
  // becomes %26, while the & between the two fields stays.
  EXPECT_EQ(form->downloadHandler()->text(), "application/x-www-form-urlencoded|a%20b=1%262&c=x");
  // Kept-alive connections are closed before the server stops, so that its threads are not left
  // waiting on them during the join.
  engine::WebRequest::CloseIdleConnections();
  s.stop();
  // Must happen before the scope ends: the thread uses s by reference, and destroying a joinable
  // std::thread terminates the program.
  t.join();
}

}  // namespace

namespace {

// Ends with a slash so that file names can be appended directly. A certificate and its key share a
// name and differ in the extension.
const std::string kCerts = std::string(CLIENT_SOURCE_DIR) + "/tests/engine/websocket/data/";

TEST_F(WebRequestTest, TransfersRunWithoutFramesAndFinishAtTheFrameStart) {
  // The loop below stops at the first pending post, so one left over from before would end it too
  // early.
  engine::WebRequest::PollAll();  // what earlier tests left
  auto r = engine::WebRequest::Get(Url("/a.bin"));
  r->SendWebRequest();
  // No frame runs: the HTTP thread fetches the body and hands the outcome over.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits in slices of 100 ms so that the 20 s deadline is checked even if nothing is ever posted.
  while (engine::MainThreadQueue::pendingCount() == 0 && std::chrono::steady_clock::now() < end)
    engine::MainThreadQueue::WaitForPosts(std::chrono::milliseconds(100));
  // The byte count is already complete here, though the request is not: the count follows the
  // transfer, while isDone follows the handover.
  EXPECT_EQ(r->downloadedBytes(), 100000u);
  EXPECT_FALSE(r->isDone()) << "done only on the main thread, at the frame start";
  // A request whose outcome is posted but not delivered still counts as active; the frame below
  // brings the count to zero.
  EXPECT_EQ(engine::WebRequest::ActiveCount(), 1u);
  engine::Application::RunFrame();
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->downloadHandler()->data().size(), 100000u);
  EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, AbortWhileTheBodyStreams) {
  // An endless body: the transfer is certainly running when it is aborted.
  server_->SetHandler("/endless", [](const httplib::Request&, httplib::Response& res) {
    // A provider without a length makes the answer chunked, so the client never learns a total.
    // The write fails once the client has gone, and that ends the stream.
    res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
      static const std::string chunk(16384, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  std::string out = (dir_ / "endless.bin").string();
  auto r = engine::WebRequest::Get(Url("/endless"));
  r->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out, true, true));
  r->SendWebRequest();
  ASSERT_TRUE(RunFramesUntil([&] { return r->downloadedBytes() > 100000; }));
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(r->downloadProgress(), 0.0f) << "no length known";
  r->Abort();
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
  // Taken after the abort. The five frames that follow give late data or a late outcome the chance
  // to arrive, and neither may change the count, the error or the missing file.
  uint64_t got = r->downloadedBytes();
  for (int i = 0; i < 5; ++i) engine::Application::RunFrame();
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(r->downloadedBytes(), got) << "nothing is received after the abort";
  EXPECT_FALSE(fs::exists(out));
}

// A file receiver whose last flush fails (the device is full) fails the request with the reason.
TEST_F(WebRequestTest, AReceiverThatCannotKeepTheBodyFailsTheRequest) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The same failure is tried over HTTP and from a local path, which must report it alike.
  for (const std::string& url : {Url("/hello.txt"), (dir_ / "www/hello.txt").string()}) {
    auto r = engine::WebRequest::Get(url);
    // Never removed: it is a device. The five bytes stay in the stream's buffer until the flush.
    r->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>("/dev/full", false, true));
    r->SendWebRequest();
    Wait(r);
    EXPECT_EQ(r->result(), engine::WebRequest::Result::DataProcessingError) << url;
    // The text has to name the target, so that a full disk can be told from a network failure.
    EXPECT_NE(r->error().find("/dev/full"), std::string::npos) << r->error();
    EXPECT_EQ(r->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(), "") << url;
  }
}

TEST_F(WebRequestTest, HttpsChecksTheCertificateAndTheHostName) {
  struct Case {
    const char* name;
    const char* cert;
    bool trustCa;
    const char* host;
    bool ok;
  } cases[] = {
      {"trusted chain, matching address", "server", true, "127.0.0.1", true},
      {"trusted chain, matching name", "server", true, "localhost", true},
      {"untrusted chain", "server", false, "127.0.0.1", false},
      {"trusted chain, other host name", "other", true, "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    // A new server for each case, since the certificate is fixed when it is constructed. It is
    // destroyed at the end of the pass.
    HttpServer tls((dir_ / "www").string(), {kCerts + c.cert + ".pem", kCerts + c.cert + ".key"});
    // The system store does not know the test authority.
    engine::WebRequest::SetCaFile(c.trustCa ? kCerts + "ca.pem" : "");
    // The host in the URL is what the certificate is checked against, so the address and the name
    // are separate cases on the same certificate.
    auto r = engine::WebRequest::Get(tls.url(c.host) + "/hello.txt");
    r->SendWebRequest();
    Wait(r);
    if (c.ok) {
      EXPECT_EQ(r->error(), "") << c.name;
      EXPECT_EQ(r->downloadHandler()->text(), "hello") << c.name;
    } else {
      EXPECT_EQ(r->result(), engine::WebRequest::Result::ConnectionError) << c.name;
      EXPECT_TRUE(r->downloadHandler()->text().empty()) << c.name;
      // The refusal must come during the handshake: the server sees no request at all, so nothing
      // was sent to a host that failed the check.
      EXPECT_EQ(tls.RequestCount("/hello.txt"), 0) << c.name;
    }
    // Closed while this server still exists, and so that no connection approved under one CA
    // setting is reused under the next.
    engine::WebRequest::CloseIdleConnections();
  }
}

TEST_F(WebRequestTest, RedirectsStayOnHttpAndNeverLeaveHttps) {
  HttpServer tls((dir_ / "www").string(), {kCerts + "server.pem", kCerts + "server.key"});
  engine::WebRequest::SetCaFile(kCerts + "ca.pem");
  std::string secret = (dir_ / "secret.txt").string();
  // Written outside www, so its text could reach the client only by following the redirect to the
  // file scheme.
  Write("secret.txt", "local secret");
  auto redirect = [](const std::string& to) {
    // The target is captured by value because the handler outlives the string passed in.
    return [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); };
  };
  server_->SetHandler("/to-file", redirect("file://" + secret));
  server_->SetHandler("/to-https", redirect(tls.url() + "/hello.txt"));
  tls.SetHandler("/to-http", redirect(server_->url() + "/hello.txt"));
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {Url("/to-file"), false},
      {tls.url() + "/to-http", false},
      {Url("/to-https"), true},
  };
  for (const auto& c : cases) {
    // Clears the counts of earlier cases, so the zero expected below speaks for this case alone.
    server_->ResetRequests();
    auto r = engine::WebRequest::Get(c.url);
    r->SendWebRequest();
    Wait(r);
    if (c.ok) {
      EXPECT_EQ(r->error(), "") << c.url;
      EXPECT_EQ(r->downloadHandler()->text(), "hello") << c.url;
    } else {
      EXPECT_FALSE(r->error().empty()) << c.url;
      // An error alone is not enough: the content of the local file must not have reached the body
      // either.
      EXPECT_EQ(r->downloadHandler()->text().find("secret"), std::string::npos) << c.url;
      // For the step down from HTTPS this shows that the plain server was never asked for the
      // redirect's target.
      EXPECT_EQ(server_->RequestCount("/hello.txt"), 0) << c.url;
    }
  }
  // The tls server is a local and is destroyed before TearDown runs, so its connections are closed
  // here.
  engine::WebRequest::CloseIdleConnections();
}

TEST_F(WebRequestTest, ShutdownAbortsWhatRunsAndALaterRequestStartsAgain) {
  server_->SetHandler("/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
      static const std::string chunk(16384, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  std::string out = (dir_ / "endless.bin").string();
  auto running = engine::WebRequest::Get(Url("/endless"));
  running->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out));
  running->SendWebRequest();
  // Short enough to complete before the shutdown or to be caught by it. Both outcomes are allowed,
  // so only isDone is checked later.
  auto finished = engine::WebRequest::Get(Url("/hello.txt"));
  finished->SendWebRequest();
  // Makes sure that a body is streaming into the file when the shutdown comes.
  ASSERT_TRUE(RunFramesUntil([&] { return running->downloadedBytes() > 0; }));
  // Has to end every request before it returns, since no frame runs between this call and the
  // checks.
  engine::Application::Shutdown();
  EXPECT_TRUE(running->isDone());
  EXPECT_EQ(running->error(), "Request aborted");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(finished->isDone()) << "done or aborted, never left running";
  EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);

  // Sent with no setup in between: whatever the shutdown stopped has to start again by itself on
  // the next request.
  auto again = engine::WebRequest::Get(Url("/hello.txt"));
  again->SendWebRequest();
  Wait(again);
  EXPECT_EQ(again->downloadHandler()->text(), "hello");
}

}  // namespace
