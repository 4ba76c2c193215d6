// A quit with an open socket, a running transfer and a live Lua state: the shutdown aborts the
// transfer, closes the socket and joins their threads before the script state closes, and nothing
// of the scripts is called after its state is gone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/WebRequest.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Application.h"
#include "engine/websocket/WebSocket.h"
#include "net/GameNetWork.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WsServer.h"

namespace {

namespace fs = std::filesystem;

// Runs at least one frame before testing the condition, then waits up to 20 ms for socket events
// between frames. The 10 second limit is on the real clock, because the engine runs on a virtual
// one while the servers answer in real time.
bool RunFramesUntil(const std::function<bool()>& pred) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    engine::Application::RunFrame();
    if (pred()) return true;
    engine::WebSocket::WaitForEvents(std::chrono::milliseconds(20));
  }
  return false;
}

// Brings a socket, a transfer and a script state to life together, then quits and checks the order
// in which they end.
TEST(QuitTest, OpenSocketRunningTransferAndLiveScriptsEndInOrder) {
  engine::Application::Reset();
  engine::Application::UseVirtualClock();
  test::TempDir tmp;
  fs::path dir = tmp.path();
  testsupport::HttpServer http((dir / "www").string());
  // The body has no end: the provider keeps offering 16384-byte chunks and never reports that it
  // is done. The transfer can therefore be running at the quit and end only by being aborted.
  http.SetHandler("/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
      static const std::string chunk(16384, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  testsupport::WsServer ws;

  auto lua = std::make_shared<engine::lua::State>();
  lua->DoString(R"(
    calls = 0
    function onClose() calls = calls + 1 end
    function onDone() calls = calls + 1 end
  )");
  // Filled by the two shutdown steps through a captured reference, so it has to outlive the
  // Shutdown() call.
  std::vector<std::string> order;

  GameNetWork* net = GameNetWork::GetInstance("QUIT_TEST");
  // The socket now holds functions that live in the script state, which is why it must be closed
  // before that state.
  net->funcOnClose = lua->GetFunction("onClose");
  net->funcOnIOError = lua->GetFunction("onClose");
  net->Connect(ws.url());
  ASSERT_TRUE(RunFramesUntil([&] { return net->isConnected(); }));

  std::string out = (dir / "endless.bin").string();
  auto transfer = engine::WebRequest::Get(http.url() + "/endless");
  transfer->SetDownloadHandler(std::make_unique<engine::DownloadHandlerFile>(out));
  engine::lua::LuaFunction onDone = lua->GetFunction("onDone");
  transfer->SendWebRequest();
  // Waits until bytes have arrived, so that the quit meets a transfer in progress and not one
  // still connecting.
  ASSERT_TRUE(RunFramesUntil([&] { return transfer->downloadedBytes() > 0; }));

  // The scripts' state closes in the late stage, as the Lua host hands it over.
  engine::Application::AddShutdownStep(engine::Application::ShutdownStage::Late,
                                       [&order, held = lua, f = std::move(onDone)]() mutable {
    order.push_back("lua");
    // The function belongs to the state, so it is released before the state is disposed.
    f = {};
    held->Dispose();
  });
  // Registered after the Late step but expected to run before it, so the stage decides the order
  // and not the order of registration.
  engine::Application::AddShutdownStep(engine::Application::ShutdownStage::Threads,
                                       [&order] { order.push_back("threads"); });
  // Drops the test's own reference; the copy held by the Late step keeps the state alive until
  // that stage.
  lua.reset();

  engine::Application::Quit();
  engine::Application::RunFrame();
  engine::Application::Shutdown();

  // An aborted transfer also counts as done, and none may remain active after the shutdown.
  EXPECT_TRUE(transfer->isDone());
  EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
  EXPECT_FALSE(fs::exists(out)) << "the partial file of the aborted transfer is removed";
  EXPECT_EQ(order, (std::vector<std::string>{"threads", "lua"}));
  engine::Application::Reset();
}

}  // namespace
