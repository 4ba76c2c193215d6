#include "engine/http/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"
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
    fs::create_directories(dir_ / "www");
    Write("www/a.bin", std::string(100000, 'a'));
    Write("www/hello.txt", "hello");
    server_ = std::make_unique<HttpServer>((dir_ / "www").string());
  }
  void TearDown() override {
    engine::WebRequest::CloseIdleConnections();
    server_.reset();
    fs::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& s) {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel, std::ios::binary) << s;
  }
  // Pumps the transfers until the request is done (bounded in real time: the server is real).
  static void Wait(const engine::WebRequestPtr& r) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r->isDone() && std::chrono::steady_clock::now() < end) engine::WebRequest::PollAll();
    ASSERT_TRUE(r->isDone());
  }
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
  std::string out = (dir_ / "out/a.bin").string();
  f->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out, true, true));
  f->SendWebRequest();
  Wait(f);
  EXPECT_EQ(f->error(), "");
  f->Dispose();
  EXPECT_EQ(fs::file_size(out), 100000u);
  // The digest streamed with the body is the file's.
  EXPECT_EQ(f->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(),
            "1AF6D6F2F682F76F80E606AEAAEE1680");
  // A file receiver asked for no digest has none.
  auto g = engine::WebRequest::Get(Url("/hello.txt"));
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
    std::string out = (dir_ / "partial.bin").string();
    auto r = engine::WebRequest::Get(Url("/a.bin"));
    r->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out, true, true));
    r->SendWebRequest();
    Wait(r);
    EXPECT_FALSE(r->error().empty());
    EXPECT_EQ(r->downloadHandlerAs<engine::DownloadHandlerFile>()->md5Hex(), "") << "no digest of a failed body";
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    EXPECT_EQ(r->result(), c.result) << r->error();
    EXPECT_FALSE(fs::exists(out)) << "a failed transfer leaves no file: " << r->error();
  }
}

TEST_F(WebRequestTest, TimeOutAndAbortEndTheRequest) {
  server_->SetSlowDelayMs(3000);
  server_->SetFault("/a.bin", HttpServer::Fault::Slow);
  auto r = engine::WebRequest::Get(Url("/a.bin"));
  r->timeout = 0.2;
  r->SendWebRequest();
  Wait(r);
  EXPECT_EQ(r->error(), "Request timeout");

  std::string out = (dir_ / "aborted.bin").string();
  auto a = engine::WebRequest::Get(Url("/a.bin"));
  a->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out));
  a->SendWebRequest();
  engine::WebRequest::PollAll();
  EXPECT_TRUE(fs::exists(out));
  a->Abort();
  EXPECT_TRUE(a->isDone());
  EXPECT_EQ(a->error(), "Request aborted");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(WebRequestTest, LocalFilesReadLikeDownloads) {
  std::string path = (dir_ / "www/hello.txt").string();
  for (const std::string& url : {"file://" + path, path}) {
    auto r = engine::WebRequest::Get(url);
    r->SendWebRequest();
    EXPECT_FALSE(r->isDone());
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
  EXPECT_TRUE(empty->isDone());
  EXPECT_FALSE(empty->error().empty());
}

TEST_F(WebRequestTest, DecodingReceiversMakeBundlesAndTextures) {
  engine::Texture2D t(2, 2);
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

  auto b = engine::WebRequest::Get("file://" + (dir_ / "www/b.tavno3d").string());
  b->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
  b->SendWebRequest();
  Wait(b);
  auto ab = b->downloadHandlerAs<engine::DownloadHandlerAssetBundle>()->assetBundle();
  ASSERT_TRUE(ab);
  EXPECT_TRUE(ab->Contains("t"));

  auto notBundle = engine::WebRequest::Get(Url("/hello.txt"));
  notBundle->SetDownloadHandler(std::make_unique<engine::DownloadHandlerAssetBundle>());
  notBundle->SendWebRequest();
  Wait(notBundle);
  EXPECT_FALSE(notBundle->downloadHandlerAs<engine::DownloadHandlerAssetBundle>()->assetBundle());
}

TEST_F(WebRequestTest, PostsRawBytesAndForms) {
  // The fixture's server answers GET only: register a POST route on a server of our own.
  httplib::Server s;
  s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
  });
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
  EXPECT_EQ(form->downloadHandler()->text(), "application/x-www-form-urlencoded|a%20b=1%262&c=x");
  engine::WebRequest::CloseIdleConnections();
  s.stop();
  t.join();
}

}  // namespace
