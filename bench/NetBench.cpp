// Round trips through the game server connection: 100,000 frames of 64-byte payloads sent from
// the scripts with Lua_SendByteBuffer to a loopback echo server and received back in
// funcOnReadData, beside a bare Boost.Beast client sending and reading the same frames.
// Both keep the benchmark thread busy until the last echo is in (the connection runs engine
// frames back to back, the bare client polls its io_context), so the CPU time of each figure is
// its elapsed time and their ratio is the ratio of throughputs.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/websocket/WebSocket.h"
#include "net/GameNetWork.h"
#include "net/GameNetWorkLua.h"
#include "net/ProtoMsgManager.h"
#include "tests/support/WsServer.h"

namespace {

constexpr int kFrames = 100000;
constexpr int kPayload = 64;

void BM_NetRoundTrip(benchmark::State& st) {
  engine::Application::UseVirtualClock();
  testsupport::WsServer server;
  engine::lua::State lua;
  BindGameNetWork(lua);
  BindProtoMsgManager(lua);
  static int run = 0;
  std::string key = "BENCH_" + std::to_string(++run);
  lua.DoString("KEY = '" + key + "'; URL = '" + server.url() + "'; N = " + std::to_string(kFrames) +
               "; PAYLOAD = string.rep('p', " + std::to_string(kPayload) + ")");
  lua.DoString(R"(
    received = 0
    net = GameNetWork.GetInstance(KEY)
    ProtoMsgManager.RegisterLuaMsg(1001)
    net.funcOnReadData = function(id, data) received = received + 1 end
    net:Connect(URL)
    function SendAll()
      received = 0
      for i = 1, N do net:Lua_SendByteBuffer(1001, PAYLOAD) end
    end
  )");
  GameNetWork* net = GameNetWork::GetInstance(key);
  while (!net->isConnected()) {
    engine::WebSocket::WaitForEvents(std::chrono::milliseconds(20));
    engine::Application::RunFrame();
  }
  auto sendAll = lua.GetFunction("SendAll");
  auto globals = lua.GetTable("_G");
  for (auto _ : st) {
    sendAll.Call();
    while (globals.Get<int>("received") < kFrames) engine::Application::RunFrame();
    server.ClearReceived();
  }
  net->Dispose();
  st.SetItemsProcessed(st.iterations() * kFrames);
}
BENCHMARK(BM_NetRoundTrip)->Unit(benchmark::kMillisecond);

void BM_NetRoundTrip_Baseline(benchmark::State& st) {
  namespace net = boost::asio;
  namespace beast = boost::beast;
  namespace websocket = beast::websocket;
  testsupport::WsServer server;
  net::io_context ioc;
  websocket::stream<beast::tcp_stream> ws(ioc);
  net::ip::tcp::resolver resolver(ioc);
  auto results = resolver.resolve("127.0.0.1", std::to_string(server.port()));
  beast::get_lowest_layer(ws).connect(results);
  beast::get_lowest_layer(ws).socket().set_option(net::ip::tcp::no_delay(true));
  ws.handshake("127.0.0.1", "/");
  ws.binary(true);
  // The same frame the connection sends: 10-byte header and the payload.
  std::vector<uint8_t> frame = {0xE9, 0x03, kPayload + 10, 0, 0, 0, 188, 0, 0, 0};
  frame.resize(10 + kPayload, 'p');
  for (auto _ : st) {
    int sent = 0;
    int received = 0;
    beast::flat_buffer buffer;
    std::function<void()> write = [&] {
      ws.async_write(net::buffer(frame), [&](beast::error_code ec, std::size_t) {
        if (ec) throw beast::system_error(ec);
        if (++sent < kFrames) write();
      });
    };
    std::function<void()> read = [&] {
      ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        if (ec) throw beast::system_error(ec);
        buffer.consume(buffer.size());
        if (++received < kFrames) read();
      });
    };
    write();
    read();
    while (received < kFrames) ioc.poll();
    ioc.restart();
    server.ClearReceived();
  }
  ws.close(websocket::close_code::normal);
  st.SetItemsProcessed(st.iterations() * kFrames);
}
BENCHMARK(BM_NetRoundTrip_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
