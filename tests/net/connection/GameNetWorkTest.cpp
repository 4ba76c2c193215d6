/*
 * Exercises GameNetWork against loopback WebSocket servers, from the bytes of a sent frame to the
 * callbacks that a received one sets off. Each test takes a connection under a fresh key, with Lua
 * functions that append to an events table and a log callback that collects every line. Sockets
 * make progress only as engine frames run, so tests send or provoke something, pump frames until a
 * condition holds, then compare events, logs and the server's received bytes. The log switches and
 * TestNoNet are static, so they are reset around each test.
 */
#include "net/GameNetWork.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <set>

#include "core/base/LogEnableVars.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaStack.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/websocket/WebSocket.h"
#include "login/login.pb.h"
#include "net/NetConst.h"
#include "net/ProtoMsgManager.h"
#include "tests/support/WsServer.h"

using testsupport::WsFrame;
using testsupport::WsServer;

namespace {

// Takes ints so that byte values above 127 can be listed without a cast at each one.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// The first argument is taken by value, so the caller's bytes stay as they were.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::string& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A frame as the server writes it: id, a length field (true unless given), 188, payload.
std::vector<uint8_t> Frame(uint16_t id, const std::string& payload, int64_t lengthField = -1) {
  // The true length counts the ten-byte head too. Id 1 with payload "a" gives length 11 and the
  // bytes 1, 0, 11, 0, 0, 0, 188, 0, 0, 0, 'a', low byte first.
  uint32_t len = lengthField < 0 ? static_cast<uint32_t>(payload.size() + 10) : static_cast<uint32_t>(lengthField);
  std::vector<uint8_t> f = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(len),
                            static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len >> 16),
                            static_cast<uint8_t>(len >> 24), 188, 0, 0, 0};
  return Cat(f, payload);
}

// Binding to port 0 lets the system pick a free port. The acceptor closes on return, so a connect
// to that port finds no listener.
uint16_t ClosedPort() {
  boost::asio::io_context ioc;
  boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

class GameNetWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::UseVirtualClock();
    // Keeps the type with the text, since some tests require a line to be an error or an exception
    // and not a plain log.
    logId_ = engine::Debug::AddLogCallback([this](const std::string& text, const std::string&, engine::LogType t) {
      logs.push_back({text, t});
    });
    LogEnableVars::enableNetLog = false;
    LogEnableVars::enableErrorNetLog = false;
    GameNetWork::TestNoNet = false;
    // Each callback leaves one string, so a single table shows both which callbacks ran and in
    // what order. The read entry carries id and payload, such as "read:500:abc".
    lua.DoString(R"(
      events = {}
      function onConnect() table.insert(events, "connect") end
      function onClose() table.insert(events, "close") end
      function onIOError() table.insert(events, "ioerror") end
      function onConnectFailed() table.insert(events, "connectfailed") end
      function onReadData(id, data) table.insert(events, "read:" .. id .. ":" .. data) end
    )");
    // A counter is added to the test's name because connections are kept by key: a repeated run in
    // the same process would otherwise get the earlier connection back.
    static int run = 0;
    key = std::string("TEST_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
          std::to_string(++run);
    net = GameNetWork::GetInstance(key);
    net->funcOnConnect = lua.GetFunction("onConnect");
    net->funcOnClose = lua.GetFunction("onClose");
    net->funcOnIOError = lua.GetFunction("onIOError");
    net->funcOnConnectFailed = lua.GetFunction("onConnectFailed");
    net->funcOnReadData = lua.GetFunction("onReadData");
  }
  // The connection is disposed first, while the log callback still works, since disposing writes a
  // log line. The callback captures this and must be gone before the fixture is.
  void TearDown() override {
    net->Dispose();
    engine::Debug::RemoveLogCallback(logId_);
    LogEnableVars::enableNetLog = false;
    LogEnableVars::enableErrorNetLog = false;
    GameNetWork::TestNoNet = false;
  }

  // Runs engine frames until pred holds, waiting on the socket events between frames.
  bool Pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    // Real time, because the engine's clock is virtual and would not bound the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      engine::Application::RunFrame();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      engine::WebSocket::WaitForEvents(std::chrono::milliseconds(20));
    }
  }

  // A failed ASSERT here leaves this helper but not the test that called it.
  void Open(WsServer& server) {
    net->Connect(server.url());
    ASSERT_TRUE(Pump([&] { return net->isConnected(); }));
  }

  // Copies the Lua table into a vector; Lua counts from 1.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    auto t = lua.GetTable("events");
    for (int i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(i));
    return out;
  }

  // Needs the whole text and the type to match; LoggedContaining is for lines whose tail varies,
  // such as a system's error text.
  bool Logged(const std::string& text, engine::LogType type = engine::LogType::Log) const {
    for (auto& l : logs)
      if (l.first == text && l.second == type) return true;
    return false;
  }
  bool LoggedContaining(const std::string& part) const {
    for (auto& l : logs)
      if (l.first.find(part) != std::string::npos) return true;
    return false;
  }

  // Server-side: wait for n frames and return them.
  std::vector<std::vector<uint8_t>> Got(WsServer& server, size_t n) {
    // A timeout is recorded but does not stop the test, and the result then holds fewer than n
    // frames. Callers that index several of them check the size first.
    EXPECT_TRUE(server.WaitForReceived(n));
    std::vector<std::vector<uint8_t>> out;
    for (auto& f : server.received()) out.push_back(f.data);
    return out;
  }

  engine::lua::State lua;
  std::string key;
  GameNetWork* net = nullptr;
  std::vector<std::pair<std::string, engine::LogType>> logs;
  int logId_ = 0;
};

// The same key gives the same object and another key a separate one, and the key also names the
// scene object.
TEST_F(GameNetWorkTest, ConnectionsByKey) {
  EXPECT_EQ(GameNetWork::GetInstance(key), net);
  EXPECT_EQ(net->key, key);
  EXPECT_EQ(net->gameObject()->name, key);
  EXPECT_EQ(net->maxSendCount, 5);
  EXPECT_FALSE(net->isConnected());
  EXPECT_EQ(net->address, "");
  GameNetWork* other = GameNetWork::GetInstance(key + "_other");
  EXPECT_NE(other, net);
  // Own queue: a frame waiting on one connection is not on the other.
  net->Lua_SendByteBuffer(1, "x");
  EXPECT_EQ(net->cacheSendQueue.size(), 1u);
  EXPECT_EQ(other->cacheSendQueue.size(), 0u);
  // Dispose keeps waiting frames for the next socket, so the queue is emptied by hand.
  net->cacheSendQueue.clear();
}

TEST_F(GameNetWorkTest, AShutdownWithAnOpenConnectionSendsTheCloseFrame) {
  WsServer server;
  Open(server);
  engine::Application::Shutdown();
  ASSERT_TRUE(server.WaitForEnds(1));
  EXPECT_EQ(server.endCodes(), std::vector<uint16_t>{1000}) << "the server saw a close, not a dropped connection";
  // The old pointer is dead after the shutdown, and TearDown calls Dispose through net, so it
  // needs a live connection.
  net = GameNetWork::GetInstance(key + "_after");  // the shut-down one is gone with the scene
}

TEST_F(GameNetWorkTest, FramesAreByteExact) {
  WsServer server;
  // Without the echo the client receives nothing, and the server's list shows just what was sent.
  server.SetEcho(false);
  Open(server);
  login::LoginSubmit submit;
  submit.set_version("1");
  std::string submitBytes = engine::proto::Encode(submit);

  // The sends cover the id's 16-bit range: an ordinary id, one too large, one with the top bit set
  // and a negative one. A null message must still give a complete head.
  net->Lua_SendByteBuffer(1002, std::string("\x01\x02\x03", 3));
  net->Cs_Send(7, nullptr, true);
  net->Lua_SendByteBuffer(70000, "");
  net->Lua_SendByteBuffer(40000, "z");
  net->Lua_SendByteBuffer(-1, "");
  net->Cs_Send(1, &submit, false);
  auto got = Got(server, 6);
  ASSERT_EQ(got.size(), 6u);
  // 1002 is 0x03EA, written low byte first, and 0x0D is 13: three payload bytes and the head of
  // ten.
  EXPECT_EQ(got[0], Bytes({0xEA, 0x03, 0x0D, 0, 0, 0, 0xBC, 0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(got[1], Bytes({0x07, 0x00, 0x0A, 0, 0, 0, 0xBC, 0, 0, 0}));
  EXPECT_EQ(got[2], Bytes({0x70, 0x11, 0x0A, 0, 0, 0, 0xBC, 0, 0, 0}));  // 70000 -> 4464
  EXPECT_EQ(got[3], Bytes({0x40, 0x9C, 0x0B, 0, 0, 0, 0xBC, 0, 0, 0, 'z'}));
  // -1 keeps its low 16 bits, which are 0xFFFF.
  EXPECT_EQ(got[4], Bytes({0xFF, 0xFF, 0x0A, 0, 0, 0, 0xBC, 0, 0, 0}));
  EXPECT_EQ(got[5], Frame(1, submitBytes));
  EXPECT_TRUE(net->cacheSendQueue.empty());
}

TEST_F(GameNetWorkTest, FramesSentBeforeOpenLeaveInOrderOnOpen) {
  WsServer server;
  server.SetEcho(false);
  net->Lua_SendByteBuffer(1, "a");
  net->Lua_SendByteBuffer(2, "b");
  net->Connect(server.url());
  net->Lua_SendByteBuffer(3, "c");
  // Connect has returned, but no frame has run, so the socket is not open and the third send waits
  // with the others.
  EXPECT_EQ(net->cacheSendQueue.size(), 3u);
  // A frame sent from the open callback leaves after the waiting ones.
  net->onConnect.Add([this] { net->Lua_SendByteBuffer(4, "d"); });
  ASSERT_TRUE(Pump([&] { return net->isConnected(); }));
  auto got = Got(server, 4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], Frame(1, "a"));
  EXPECT_EQ(got[1], Frame(2, "b"));
  EXPECT_EQ(got[2], Frame(3, "c"));
  EXPECT_EQ(got[3], Frame(4, "d"));
  // The handler added natively stands beside the one that calls funcOnConnect, so the script still
  // hears the connect, and just once.
  EXPECT_EQ(Events(), std::vector<std::string>{"connect"});
  EXPECT_TRUE(Logged("ws connect : " + server.url()));
  EXPECT_TRUE(Logged("Connected: " + server.url()));
}

TEST_F(GameNetWorkTest, SendSwitches) {
  WsServer server;
  server.SetEcho(false);
  Open(server);
  // maxSendCount 0: frames queue but never leave.
  net->maxSendCount = 0;
  net->Lua_SendByteBuffer(1, "a");
  engine::Application::RunFrame();
  // Neither the send itself nor the flush of the next frame may take it out of the queue.
  EXPECT_EQ(net->cacheSendQueue.size(), 1u);
  net->maxSendCount = 5;
  engine::Application::RunFrame();  // the per-frame flush
  EXPECT_TRUE(net->cacheSendQueue.empty());
  // TestNoNet: both senders do nothing, and Cs_Send logs nothing.
  LogEnableVars::enableNetLog = true;
  // Net logging is on at this point, so a missing SendData line comes from this switch and not
  // from silent logs.
  GameNetWork::TestNoNet = true;
  net->Lua_SendByteBuffer(2, "b");
  net->Cs_Send(3, nullptr, true);
  EXPECT_TRUE(net->cacheSendQueue.empty());
  EXPECT_FALSE(LoggedContaining("SendData"));
  GameNetWork::TestNoNet = false;
  net->Lua_SendByteBuffer(4, "c");
  // Ids 2 and 3 never show up, so frames sent under TestNoNet are dropped, not held back until it
  // is off.
  auto got = Got(server, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Frame(1, "a"));
  EXPECT_EQ(got[1], Frame(4, "c"));
}

TEST_F(GameNetWorkTest, DisposeIsQuietAndTheQueueMovesToTheNextSocket) {
  WsServer first;
  first.SetEcho(false);
  Open(first);
  // Copied before Dispose, which clears the address but logs the old one.
  std::string oldAddress = net->address;
  net->Dispose();
  EXPECT_EQ(net->address, "");
  EXPECT_FALSE(net->isConnected());
  EXPECT_TRUE(Logged("DisposeWS this.address : " + oldAddress));
  // With the socket gone the frame goes to the connection's own queue, which is how it can leave
  // through the next socket.
  net->Lua_SendByteBuffer(1, "queued");
  WsServer second;
  second.SetEcho(false);
  net->Connect(second.url());
  ASSERT_TRUE(Pump([&] { return net->isConnected(); }));
  net->Lua_SendByteBuffer(2, "after");
  auto got = Got(second, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Frame(1, "queued"));
  EXPECT_EQ(got[1], Frame(2, "after"));
  // Give the old socket's close every chance to be (wrongly) reported.
  Pump([] { return false; }, std::chrono::milliseconds(100));
  // Two connects with nothing between them: a deliberate Dispose is not reported to the scripts as
  // a close.
  EXPECT_EQ(Events(), (std::vector<std::string>{"connect", "connect"}));
  // The frame queued after Dispose did not slip out through the old socket.
  EXPECT_EQ(first.receivedCount(), 0u);
}

TEST_F(GameNetWorkTest, SocketEndsReachTheScripts) {
  // A refused port.
  std::string refused = "ws://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  net->Connect(refused);
  ASSERT_TRUE(Pump([&] { return !Events().empty(); }));
  EXPECT_EQ(Events(), std::vector<std::string>{"connectfailed"});
  EXPECT_TRUE(LoggedContaining("Socket Connect Error : " + refused + ", info : Unable to connect"));

  // The server closes with a status and a reason.
  WsServer server;
  Open(server);
  server.Close(4001, "server says bye");
  // Events add up through this test, so the third entry is the close, after the refused connect
  // and the successful one.
  ASSERT_TRUE(Pump([&] { return Events().size() == 3; }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"connectfailed", "connect", "close"}));
  EXPECT_TRUE(Logged("Socket Connect Close : " + server.url()));
  EXPECT_TRUE(Logged("Socket Closed : StatusCode: 4001, Reason: server says bye"));
  EXPECT_FALSE(net->isConnected());

  // An abrupt drop in the middle of a stream of frames.
  ProtoMsgManager::RegisterLuaMsg(3001);
  WsServer dropper;
  Open(dropper);
  for (int i = 0; i < 20; ++i) dropper.SendBinary(Frame(3001, "p"));
  dropper.Drop();
  // How many of the twenty frames are read before the drop is not fixed, so the wait looks at the
  // last event and not at a count.
  ASSERT_TRUE(Pump([&] {
    auto e = Events();
    return e.back() == "ioerror" || e.back() == "close";
  }));
  EXPECT_TRUE(LoggedContaining("Socket IO Error : " + dropper.url() + ", info : "));
  EXPECT_FALSE(net->isConnected());
  // Still usable: a new socket works.
  WsServer again;
  Open(again);
  net->Lua_SendByteBuffer(9, "ok");
  // Receiving this frame proves that the failed socket left nothing behind that blocks sending.
  EXPECT_EQ(Got(again, 1)[0], Frame(9, "ok"));
}

// A game-server message over the build's size limit: an error line naming the setting, the
// scripts' IO error, and the server sees the close status 1009.
TEST_F(GameNetWorkTest, AMessageOverTheSizeLimitIsAnErrorAndClosesWith1009) {
  WsServer server;
  Open(server);
  // The socket has to carry the class's limit, or the message below would not be the first size to
  // exceed it.
  ASSERT_EQ(net->ws->maxMessageBytes(), NetWork::maxMessageBytes());
  // One byte over the limit. The content does not matter, as the message is refused for its size
  // before any frame is read from it.
  server.SendBinary(std::vector<uint8_t>(NetWork::maxMessageBytes() + 1, 7));
  ASSERT_TRUE(Pump([&] { return !Events().empty() && Events().back() == "ioerror"; }, std::chrono::seconds(30)));
  // The refusal reaches the scripts as one IO error, with no read and no extra close.
  EXPECT_EQ(Events(), (std::vector<std::string>{"connect", "ioerror"}));
  EXPECT_TRUE(Logged("Socket message dropped: a game-server message was longer than " +
                         std::to_string(NetWork::maxMessageBytes()) +
                         " bytes (the build setting CLIENT_WS_MAX_MESSAGE_BYTES); the connection to " + server.url() +
                         " was closed with 1009",
                     engine::LogType::Error));
  EXPECT_TRUE(LoggedContaining("Socket IO Error : " + server.url() + ", info : WebSocket message over the size limit"));
  ASSERT_TRUE(server.WaitForEnds(1));
  EXPECT_EQ(server.endCodes(), std::vector<uint16_t>{1009});
  EXPECT_FALSE(net->isConnected());
}

// The scripts' usual reaction: reconnect from inside the close callback.
TEST_F(GameNetWorkTest, ReconnectFromTheCloseCallback) {
  WsServer first;
  WsServer second;
  second.SetEcho(false);
  Open(first);
  // Connect runs while the first socket's close is still being handled, so the new socket must not
  // be torn down by the rest of that handling.
  net->onClose.Add([&] { net->Connect(second.url()); });
  first.Close(1001, "restart");
  ASSERT_TRUE(Pump([&] { return Events().size() == 3 && net->isConnected(); }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"connect", "close", "connect"}));
  // If the old socket's cleanup ran over the new one, the address would be empty or the first
  // server's.
  EXPECT_EQ(net->address, second.url());
  net->Lua_SendByteBuffer(5, "hi");
  EXPECT_EQ(Got(second, 1)[0], Frame(5, "hi"));
}

// The error text decides: "Unable to connect" anywhere in it, exact case, is a failed connect.
TEST_F(GameNetWorkTest, ErrorTextChoosesTheCallback) {
  const std::pair<const char*, const char*> cases[] = {
      {"Unable to connect to the remote server", "connectfailed"},
      {"TCP: Unable to connect (refused)", "connectfailed"},
      {"unable to connect", "ioerror"},
      {"WebSocket error (end of stream)", "ioerror"},
  };
  for (const auto& [text, want] : cases) {
    lua.DoString("events = {}");
    // The handler is called directly, without a socket. The address is therefore empty, which
    // explains the gap before ", info" in the log lines below.
    net->Socket_OnError(text);
    EXPECT_EQ(Events(), std::vector<std::string>{want}) << text;
  }
  EXPECT_TRUE(Logged("Socket Connect Error : , info : TCP: Unable to connect (refused)"));
  EXPECT_TRUE(Logged("Socket IO Error : , info : unable to connect"));
  // An unset callback: logged, nothing else.
  net->funcOnIOError.Dispose();
  // Clears the entries of the loop, so an empty table afterwards means the released callback was
  // not run.
  lua.DoString("events = {}");
  net->Socket_OnError("boom");
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Logged("Socket IO Error : , info : boom"));
}

TEST_F(GameNetWorkTest, ReceivedFramesByIdToScriptsThenNativeListeners) {
  WsServer server;
  Open(server);
  ProtoMsgManager::RegisterLuaMsg(40001);
  std::vector<std::string> native;
  size_t scriptEventsAtNative = 0;
  // The event carries a pointer to the connection's own buildCsMsgNetData, not a copy, so a
  // listener that wants to keep the message's values must take them during the call, as this one
  // does with the name.
  NetEventDispatcher::EventCallBack listener([&](NetEventData e) {
    auto* holder = std::any_cast<NetMsgData*>(e.data);
    EXPECT_EQ(holder, &net->buildCsMsgNetData);
    EXPECT_EQ(e.eventSource, &net->dispatcher);
    auto* msg = dynamic_cast<login::LoginSubmit*>(holder->data.get());
    ASSERT_NE(msg, nullptr);
    native.push_back(std::to_string(e.eventType) + ":" + msg->username());
    // Counting the script events from inside the listener records the order of the two paths,
    // which could not be told afterwards.
    scriptEventsAtNative = Events().size();
  });
  net->AddCallBack(40001, listener, login::LoginSubmit::descriptor());
  EXPECT_TRUE(net->HasCallBack(40001));
  login::LoginSubmit m;
  m.set_username("ann");
  std::string payload = engine::proto::Encode(m);

  server.SendBinary(Frame(40001, payload));
  ASSERT_TRUE(Pump([&] { return native.size() == 1; }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"connect", "read:40001:" + payload}));
  // The two are the connect and this frame's read, so the script had the raw payload before the
  // native listener got the decoded message.
  EXPECT_EQ(scriptEventsAtNative, 2u);  // the script path ran first
  EXPECT_EQ(native[0], "40001:ann");
  EXPECT_TRUE(Logged("<color=#ffff00ff>ReceiveData:</color> 收到协议，协议号!\nMsgId:40001"));

  // The class stays registered after the listener goes.
  net->RemoveCallBack(40001, listener);
  EXPECT_FALSE(net->HasCallBack(40001));
  EXPECT_EQ(ProtoMsgManager::dicTypes.at(40001), login::LoginSubmit::descriptor());
}

TEST_F(GameNetWorkTest, OddFramesAreHandledAndTheConnectionStaysUsable) {
  WsServer server;
  Open(server);
  ProtoMsgManager::RegisterLuaMsg(500);
  ProtoMsgManager::RegisterLuaMsg(501);
  int calls = 0;
  net->AddCallBack(501, NetEventDispatcher::EventCallBack([&](NetEventData) { ++calls; }),
                   login::LoginSubmit::descriptor());
  // Drops the lines written while connecting, so the receive logs counted below belong to these
  // frames.
  logs.clear();
  server.SendBinary(Bytes({0xF4, 0x01, 9, 0, 0, 0, 188, 0, 0}));   // 9 bytes: dropped silently
  server.SendBinary(Frame(500, ""));                              // exactly 10: empty payload
  server.SendBinary(Frame(500, "abc", 999));                      // a length field that lies
  server.SendBinary(Frame(501, "\xFF\xFF\xFF"));                  // does not decode
  server.SendText("hello there");                                 // text: logged only
  server.SendBinary(Frame(500, "next"));
  // The connect plus four reads. The last frame is ordinary, so its arrival shows that the odd
  // ones before it have been dealt with.
  ASSERT_TRUE(Pump([&] { return Events().size() == 5; }));
  std::vector<std::string> want = {"connect", "read:500:", "read:500:abc", "read:501:\xFF\xFF\xFF", "read:500:next"};
  // The frame that claims 999 bytes still yields "abc": the payload is what follows the head,
  // whatever the length field says. Id 501 is registered for scripts too, so they get its raw
  // bytes although decoding fails.
  EXPECT_EQ(Events(), want);
  // A payload that does not decode must not reach the native listener, which expects a message.
  EXPECT_EQ(calls, 0);
  int receiveLogs = 0;
  for (auto& l : logs)
    if (l.first.rfind("<color=#ffff00ff>ReceiveData:</color> 收到协议", 0) == 0) ++receiveLogs;
  EXPECT_EQ(receiveLogs, 4);  // none for the 9-byte frame
  EXPECT_TRUE(Logged("Deserialize Error\t没找到协议id变量", engine::LogType::Exception));
  EXPECT_TRUE(Logged("Receive: hello there"));
  EXPECT_TRUE(net->isConnected());
}

TEST_F(GameNetWorkTest, RegistryKeysIdsAsUnsigned16Bits) {
  ProtoMsgManager::RegisterMsgType(-25536, login::LoginSubmit::descriptor());  // the 16 bits of 40000
  ProtoMsgManager::RegisterMsgType(40002, login::LoginSubmit::descriptor());
  ProtoMsgManager::RegisterMsgType(40002, login::Reconnect::descriptor());  // the later class wins
  // -25536 plus 65536 is 40000, so the negative id and the positive one share an entry.
  EXPECT_EQ(ProtoMsgManager::dicTypes.at(40000), login::LoginSubmit::descriptor());
  EXPECT_EQ(ProtoMsgManager::dicTypes.at(40002), login::Reconnect::descriptor());
  // 32768 is the first id with the top bit set and would turn negative in a signed 16-bit key.
  ProtoMsgManager::RegisterLuaMsg(32768);
  ProtoMsgManager::RegisterLuaMsg(32768);
  EXPECT_EQ(ProtoMsgManager::dicLuaMsg.count(32768), 1u);
  EXPECT_TRUE(ProtoMsgManager::HasLuaCallBack(32768));
  EXPECT_FALSE(ProtoMsgManager::HasLuaCallBack(0));

  // An empty stream decodes to a new message with its creation values.
  auto empty = ProtoMsgManager::DeserializeObj(40002, nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetDescriptor(), login::Reconnect::descriptor());
  EXPECT_EQ(empty->ByteSizeLong(), 0u);
  // An id without a class: error log, none.
  logs.clear();
  EXPECT_EQ(ProtoMsgManager::DeserializeObj(31999, nullptr, 0), nullptr);
  EXPECT_TRUE(Logged("协议类型没注册\tmsgId31999", engine::LogType::Error));
  // A payload that does not decode.
  try {
    // 0x0A announces field 1 as length-delimited and 0x05 a length of five, but no bytes follow,
    // so the parse has to fail.
    ProtoMsgManager::DeserializeObj(40002, reinterpret_cast<const uint8_t*>("\x0A\x05"), 2);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Deserialize Error\t没找到协议id变量");
  }

  // Received id 32768 reaches the scripts; 40000 the native listener.
  WsServer server;
  Open(server);
  int calls = 0;
  // No class is given here, so the one registered above as -25536 serves to decode the frame.
  net->AddCallBack(40000, NetEventDispatcher::EventCallBack([&](NetEventData e) {
    EXPECT_EQ(e.eventType, 40000);
    ++calls;
  }));
  server.SendBinary(Frame(32768, "hi"));
  server.SendBinary(Frame(40000, ""));
  // Frames arrive in the order sent, so once 40000 has been heard, 32768 has been read as well.
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"connect", "read:32768:hi"}));
}

TEST_F(GameNetWorkTest, NetworkLogsToTheLetter) {
  WsServer server;
  server.SetEcho(false);
  Open(server);
  LogEnableVars::enableNetLog = true;
  login::LoginSubmit m;
  m.set_version("1.0");
  m.set_username("ann");
  m.set_password("hunter2");
  logs.clear();
  net->Cs_Send(1002, &m, true);
  net->Cs_Send(999, nullptr, true);
  net->Cs_Send(5, nullptr, false);  // no log flag
  net->dicIgnoreLog[6] = false;     // presence counts, not the value
  net->Cs_Send(6, nullptr, true);
  std::vector<std::string> texts;
  for (auto& l : logs) texts.push_back(l.first);
  // Four sends give two lines: the third has its log flag off and the fourth has an id in
  // dicIgnoreLog.
  ASSERT_EQ(texts.size(), 2u);
  // The id is followed by its constant's name, then the dump of the message. Fields that were not
  // set show as Null, and the password is masked.
  EXPECT_EQ(texts[0],
            "<color=#00ff00ff>SendData:</color>\nMsgId:1002(MSG_GC_LOGIN_SUBMIT_RET)\n{\n"
            "      version = 1.0,\n"
            "      channel = Null,\n"
            "      userName = ann,\n"
            "      password = ***,\n"
            "      subChannel = Null,\n"
            "      isPhoneLogin = False,\n"
            "},\n");
  // An id without a constant gets the fallback text in place of a name, and a null message adds no
  // dump.
  EXPECT_EQ(texts[1], "<color=#00ff00ff>SendData:</color>\nMsgId:999(没找到协议id变量)");
  EXPECT_EQ(texts[0].find("hunter2"), std::string::npos);

  // The decoded-receive log, and the unregistered-id error with both switches.
  login::Reconnect r;
  r.set_seed(123456);
  r.set_userid(7);
  r.set_password("secret");
  r.set_version("v");
  int calls = 0;
  net->AddCallBack(2075, NetEventDispatcher::EventCallBack([&](NetEventData) { ++calls; }),
                   login::Reconnect::descriptor());
  logs.clear();
  server.SendBinary(Frame(2075, engine::proto::Encode(r)));
  server.SendBinary(Frame(31000, ""));
  LogEnableVars::enableErrorNetLog = true;
  // The unregistered frame was sent last, so its error line means that the Reconnect frame before
  // it has been handled too.
  ASSERT_TRUE(Pump([&] { return LoggedContaining("协议没注册"); }));
  EXPECT_EQ(calls, 1);
  // The newline straight after the tag picks out the decoded log; the plain receive line has a
  // space and more text there.
  std::string decoded;
  for (auto& l : logs)
    if (l.first.rfind("<color=#ffff00ff>ReceiveData:</color>\n", 0) == 0) decoded = l.first;
  EXPECT_EQ(decoded.rfind("<color=#ffff00ff>ReceiveData:</color>\nMsgId:2075(MSG_GC_MAP_RECONNECT)\n{\n"
                          "      seed = ***,\n"
                          "      userId = 7,\n"
                          "      channel = ,\n",
                          0),
            0u)
      << decoded;
  // The masked seed is searched for as a number too, in case it leaks in some other part of the
  // line.
  EXPECT_EQ(decoded.find("123456"), std::string::npos);
  EXPECT_EQ(decoded.find("secret"), std::string::npos);
  EXPECT_TRUE(Logged("<color=#ffff00ff>ReceiveData:</color> 协议没注册!\nMsgId:31000", engine::LogType::Error));
  // Ten bytes is the head alone, from the frame with the empty payload.
  EXPECT_TRUE(Logged("Socket Receive Bytes (10): System.Byte[]"));

  // An ignored id keeps its listeners but leaves the decoded log out.
  net->dicIgnoreLog[2075] = true;
  logs.clear();
  server.SendBinary(Frame(2075, engine::proto::Encode(r)));
  // Waiting for the second call proves the frame was decoded and delivered, so the missing line
  // comes from dicIgnoreLog and not from a lost frame.
  ASSERT_TRUE(Pump([&] { return calls == 2; }));
  EXPECT_FALSE(LoggedContaining("MSG_GC_MAP_RECONNECT"));
}

TEST(NetConstTest, NamesIds) {
  EXPECT_EQ(NetConst::GetPbIdStrName(1002), "MSG_GC_LOGIN_SUBMIT_RET");
  EXPECT_EQ(NetConst::GetPbIdStrName(0), "CS_TestNet");
  EXPECT_EQ(NetConst::GetPbIdStrName(2092), "MSG_DOUBLE_CHANGE_ANGLES");
  // An id that is not in the table gives a fixed text, so log lines can be built without checking
  // first.
  EXPECT_EQ(NetConst::GetPbIdStrName(999), "没找到协议id变量");
  // The set folds equal ids together, so giving two constants the same id would lower the count.
  std::set<uint16_t> ids;
  for (const auto& c : NetConst::kAll) ids.insert(c.id);
  EXPECT_EQ(ids.size(), 41u);
}

}  // namespace
