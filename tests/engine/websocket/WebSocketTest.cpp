/*
 * Runs the WebSocket client against a local test server and checks which events it raises, in what
 * order and on which thread. Calls made on the test thread are handed to an I/O thread; what
 * happens there is queued and reaches the handlers only when the frame hooks run, which is why
 * tests wait with PumpUntil. Handlers and the size limit are set before ConnectAsync. A session
 * ends with either a close or an error, and a Recorder keeps the events as text for comparison.
 * The list of trusted CA files is shared by all sockets, so the test that changes it clears it
 * again.
 */
#include "engine/websocket/WebSocket.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <thread>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/FrameHooks.h"
#include "tests/support/WsServer.h"

using engine::WebSocket;
using engine::WebSocketState;
using testsupport::PumpUntil;
using testsupport::WsServer;

namespace {

// Holds the certificates and keys that the secure test loads by name.
const std::string kData = std::string(CLIENT_SOURCE_DIR) + "/tests/engine/websocket/data/";

// Every event a client raised, in order, as text.
struct Recorder {
  std::vector<std::string> events;
  // Messages are copied in full, so they can be checked after the handler has returned.
  std::vector<engine::WebSocketMessage> messages;
  uint16_t closeCode = 0;
  std::string closeReason;
  std::string error;

  // The handlers capture this, so the Recorder must stay at its address and be alive whenever
  // events are raised.
  void Attach(WebSocket& ws) {
    ws.onOpen = [this](WebSocket&) { events.push_back("open"); };
    ws.onMessage = [this](WebSocket&, const engine::WebSocketMessage& m) {
      // The kind is stored as the event's text, so one list shows both the order and whether a
      // message came as binary or text.
      events.push_back(m.isBinary() ? "binary" : "text");
      messages.push_back(m);
    };
    ws.onClose = [this](WebSocket&, uint16_t code, const std::string& reason) {
      events.push_back("close");
      closeCode = code;
      closeReason = reason;
    };
    ws.onError = [this](WebSocket&, const std::string& text) {
      events.push_back("error");
      error = text;
    };
  }
  // Serves as the wait condition of most tests. The emptiness test must come first, since back()
  // on an empty vector is undefined.
  bool ended() const { return !events.empty() && (events.back() == "close" || events.back() == "error"); }
};

// Takes ints so that loop counters can be passed without a cast at each call. Just the low eight
// bits are kept, so 256 would become 0.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// A port on 127.0.0.1 that nothing listens on.
uint16_t ClosedPort() {
  boost::asio::io_context ioc;
  // Port 0 lets the system choose a free port. The acceptor closes when the function returns, so a
  // connect to that number is then refused.
  boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

}  // namespace

// Follows one session through its states: Initial, Connecting as soon as ConnectAsync returns,
// open after pumping, Closing as soon as CloseAsync returns, and Closed once the close event has
// been raised.
TEST(WebSocketTest, OpensEchoesBinaryAndTextAndClosesWithStatus) {
  WsServer server;
  WebSocket ws(server.url("/game?x=1"));
  Recorder r;
  r.Attach(ws);
  EXPECT_EQ(ws.state(), WebSocketState::Initial);
  ws.ConnectAsync();
  EXPECT_EQ(ws.state(), WebSocketState::Connecting);
  ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
  // The zero byte and 0xFF show that binary data is neither cut at a null nor treated as text.
  ws.SendAsync(Bytes({0x00, 0xFF, 0x10}));
  ws.SendTextAsync("hello");
  // Both echoes must be in before the close is asked, or the expected event list would depend on
  // timing.
  ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 2; }));
  EXPECT_EQ(r.messages[0].data, Bytes({0x00, 0xFF, 0x10}));
  EXPECT_EQ(r.messages[1].text(), "hello");
  // Codes from 4000 to 4999 are left to applications by the WebSocket protocol, so the value must
  // come back unchanged.
  ws.CloseAsync(4000, "done");
  EXPECT_EQ(ws.state(), WebSocketState::Closing);
  ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "text", "close"}));
  EXPECT_EQ(r.closeCode, 4000);
  EXPECT_EQ(r.closeReason, "done");
  EXPECT_EQ(ws.state(), WebSocketState::Closed);
}

TEST(WebSocketTest, EventsWaitForTheMainThread) {
  WsServer server;
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  ASSERT_TRUE(server.WaitForConnections(1));
  // Opened on the I/O thread, but nothing is raised until the frame hook runs.
  ASSERT_TRUE(WebSocket::WaitForEvents(std::chrono::seconds(10)));
  // The connection exists and its event is waiting, yet neither the handler nor isOpen shows it.
  // Code on the main thread thus never sees the state change between two frames.
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(ws.isOpen());
  // Running the hooks directly raises the waiting event on this thread, with no need for a whole
  // frame.
  engine::FrameHooks::RunAll();
  EXPECT_EQ(r.events, std::vector<std::string>{"open"});
}

TEST(WebSocketTest, MessagesHandedOverWhileConnectingLeaveInOrderAfterOpen) {
  WsServer server;
  server.SetEcho(false);
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  // These calls come before any open event. They must be kept and sent in the order given once the
  // handshake is done, with message i carrying the byte i.
  for (int i = 0; i < 50; ++i) ws.SendAsync(Bytes({i}));
  ASSERT_TRUE(server.WaitForReceived(50));
  auto got = server.received();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(got[i].data, Bytes({i})) << i;
}

TEST(WebSocketTest, ServerFramesAndServerCloseReachTheClient) {
  WsServer server;
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
  server.SendBinary(Bytes({1, 2}));
  server.SendText("hi");
  // The close is sent right behind two messages, so the expected order also shows that a close
  // from the server does not overtake data.
  server.Close(4001, "server going away");
  ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "text", "close"}));
  EXPECT_EQ(r.closeCode, 4001);
  EXPECT_EQ(r.closeReason, "server going away");
  EXPECT_FALSE(ws.isOpen());
}

// Which failures count as "cannot reach the server": only those say "Unable to connect".
// A message at the limit arrives; one over it is dropped, the peer gets the close status 1009
// (also while it is still sending a large one) and the client an error that says so (and is no
// connect failure).
TEST(WebSocketTest, AMessageOverTheSizeLimitClosesWith1009) {
  // The first two cases are a single byte over, for both kinds. The third sends 8 << 20 = 8388608
  // bytes against a limit of 1024, so the server is still writing when the client gives up. The
  // last repeats the single byte over at a larger limit.
  struct Case {
    bool binary;
    size_t limit;
    size_t over;
  } cases[] = {{true, 1024, 1025}, {false, 1024, 1025}, {true, 1024, 8 << 20}, {true, 300000, 300001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.over) + (c.binary ? " binary" : " text"));
    WsServer server;
    WebSocket ws(server.url());
    EXPECT_EQ(ws.maxMessageBytes(), WebSocket::kDefaultMaxMessageBytes);
    ws.SetMaxMessageBytes(c.limit);
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    // If this took effect, the first message of the limit's size would be dropped as well.
    ws.SetMaxMessageBytes(1);  // too late: ignored
    EXPECT_EQ(ws.maxMessageBytes(), c.limit);
    ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
    server.Send(testsupport::WsFrame{c.binary, std::vector<uint8_t>(c.limit, 'a')});
    server.Send(testsupport::WsFrame{c.binary, std::vector<uint8_t>(c.over, 'b')});
    ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
    // Going over the limit ends the session with an error and no close event, although the server
    // does receive a close frame.
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", c.binary ? "binary" : "text", "error"}));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].data.size(), c.limit);
    // A result of 0 from rfind with start 0 means that the text begins with this phrase, for
    // example "WebSocket message over the size limit of 1024 bytes".
    EXPECT_EQ(r.error.rfind("WebSocket message over the size limit of " + std::to_string(c.limit) + " bytes", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("1009"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("Unable to connect"), std::string::npos) << r.error;
    // The server learns of the end on its own time, so its codes may be read only after this wait.
    ASSERT_TRUE(server.WaitForEnds(1));
    EXPECT_EQ(server.endCodes(), std::vector<uint16_t>{1009});
    EXPECT_EQ(ws.state(), WebSocketState::Closed);
  }
}

TEST(WebSocketTest, OnlyAnUnreachableServerSaysUnableToConnect) {
  // Refused port.
  {
    WebSocket ws("ws://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
    // A failed connect raises a single error, with no open before it and no close after it.
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
    EXPECT_NE(r.error.find("Unable to connect"), std::string::npos) << r.error;
    EXPECT_EQ(ws.state(), WebSocketState::Closed);
  }
  // A TCP server that is no WebSocket server: it answers with an HTTP error.
  {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    // Accepts one connection, reads the request and answers it. The acceptor already listens
    // before the thread starts, so a client that connects first simply waits to be accepted.
    std::thread t([&] {
      auto s = a.accept();
      char buf[1024];
      boost::system::error_code ec;
      // Passing ec keeps a dropped connection from throwing, since an exception that leaves a
      // thread's function ends the whole program.
      s.read_some(boost::asio::buffer(buf), ec);
      boost::asio::write(s, boost::asio::buffer(std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")), ec);
    });
    WebSocket ws("ws://127.0.0.1:" + std::to_string(a.local_endpoint().port()) + "/");
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
    // The thread uses the acceptor by reference, and destroying a thread that is still joinable
    // terminates the program, so it must be joined before the block ends.
    t.join();
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
    // The server was reached and refused the upgrade, so the error must not carry the words kept
    // for an unreachable server.
    EXPECT_EQ(r.error.find("Unable to connect"), std::string::npos) << r.error;
  }
  // An address that is no WebSocket URL.
  for (const char* bad : {"http://127.0.0.1:1/", "ws://", "ws://127.0.0.1:99999/", "ws://127.0.0.1:0/", "nonsense",
                          "ws://user:pw@127.0.0.1:1/", "ws://127.0.0.1:1:2/"}) {
    // The list has a foreign scheme, a missing host, ports above 65535 and of 0, no scheme, user
    // data and a doubled port. The constructor takes them all; the failure arrives as an error
    // event after ConnectAsync, like other failures.
    WebSocket ws(bad);
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return r.ended(); })) << bad;
    EXPECT_EQ(r.events, std::vector<std::string>{"error"}) << bad;
    EXPECT_EQ(r.error.find("Unable to connect"), std::string::npos) << r.error;
  }
}

TEST(WebSocketTest, AbruptDropIsAnErrorNotAConnectFailure) {
  WsServer server;
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
  // Data sent ahead of the drop must still be delivered before the error.
  server.SendBinary(Bytes({7}));
  // The connection ends without a close frame, so the client reports an error and not a close.
  server.Drop();
  ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "error"}));
  EXPECT_EQ(r.error.find("Unable to connect"), std::string::npos) << r.error;
  EXPECT_FALSE(ws.isOpen());
  ws.SendAsync(Bytes({1}));  // ignored, no crash
}

TEST(WebSocketTest, ADestroyedClientRaisesNothingAndClosesTheSocket) {
  WsServer server;
  // Declared outside the block because it is read after the socket is gone, and because its
  // handlers must stay valid until then.
  Recorder r;
  {
    WebSocket ws(server.url());
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
    ws.SendAsync(Bytes({9}));
    server.SendBinary(Bytes({1}));
    // Once the server has the 9, its echo and the server's own message may be under way or already
    // queued. No frame is run from here until the socket is destroyed.
    ASSERT_TRUE(server.WaitForReceived(1));
  }
  // Whatever was queued for the destroyed client is dropped.
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  // Frames ran for 200 ms after the destruction, and still nothing was added to the first event.
  EXPECT_EQ(r.events, std::vector<std::string>{"open"});
}

TEST(WebSocketTest, CloseWhileConnectingEndsWithACloseEvent) {
  WsServer server;
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  ws.CloseAsync(1000, "bye");
  ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
  // Just the last event is checked, which leaves it open whether an open event came before the
  // close.
  EXPECT_EQ(r.events.back(), "close");
  EXPECT_EQ(ws.state(), WebSocketState::Closed);
}

TEST(WebSocketTest, SecureConnectChecksTheCertificateAndTheHostName) {
  // The flag trustCa decides whether the test CA is registered, and cert picks the server's
  // certificate. The connection opens only if both the chain and the address match.
  struct Case {
    const char* name;
    const char* cert;
    bool trustCa;
    bool opens;
  };
  const Case cases[] = {
      {"trusted chain, matching address", "server", true, true},
      {"untrusted chain", "server", false, false},
      {"trusted chain, other host name", "other", true, false},
  };
  for (const auto& c : cases) {
    WsServer server(testsupport::WsTls{kData + c.cert + ".pem", kData + c.cert + ".key"});
    // The list outlives each socket, so without this the CA added in the first case would make the
    // untrusted case pass.
    WebSocket::ClearTrustedCaFiles();
    if (c.trustCa) WebSocket::AddTrustedCaFile(kData + "ca.pem");
    WebSocket ws(server.url());
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    // Waits for the first event and not for ended(), because the case that opens never ends by
    // itself.
    ASSERT_TRUE(PumpUntil([&] { return !r.events.empty(); })) << c.name;
    if (c.opens) {
      EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << c.name;
      ws.SendAsync(Bytes({5, 6}));
      ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 1; })) << c.name;
      EXPECT_EQ(r.messages[0].data, Bytes({5, 6}));
    } else {
      EXPECT_EQ(r.events, std::vector<std::string>{"error"}) << c.name;
      EXPECT_EQ(r.error.find("Unable to connect"), std::string::npos) << r.error;
      // A client that rejects the certificate leaves before the server counts a connection, so no
      // WebSocket session was set up.
      EXPECT_EQ(server.connectionCount(), 0u) << c.name;
    }
  }
  WebSocket::ClearTrustedCaFiles();
}

TEST(WebSocketTest, AThrowingHandlerLosesNoLaterEvent) {
  WsServer server;
  server.SetEcho(false);
  WebSocket ws(server.url());
  std::vector<std::string> got;
  std::vector<std::string> exceptions;
  // The callback refers to local variables, so it is removed by its id before they go out of
  // scope.
  int logId = engine::Debug::AddLogCallback([&](const std::string& text, const std::string&, engine::LogType t) {
    if (t == engine::LogType::Exception) exceptions.push_back(text);
  });
  ws.onMessage = [&](WebSocket&, const engine::WebSocketMessage& m) {
    // The text is recorded before the throw, so got shows that the failing handler did run.
    got.push_back(m.text());
    if (m.text() == "boom") throw std::runtime_error("handler failed");
  };
  ws.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
  server.SendText("boom");
  server.SendText("after");
  // Reaching two messages proves that the exception did not stop delivery. It is logged instead,
  // and its text is compared below.
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  engine::Debug::RemoveLogCallback(logId);
  EXPECT_EQ(got, (std::vector<std::string>{"boom", "after"}));
  EXPECT_EQ(exceptions, std::vector<std::string>{"handler failed"});
}

TEST(WebSocketTest, AddressesInEverySpellingReachTheServer) {
  WsServer server;
  const std::string port = std::to_string(server.port());
  // Covers an upper-case scheme with no path, a host name with path, query and fragment, and a
  // query that directly follows the port.
  for (const std::string& url : {"ws://127.0.0.1:" + port + "/", "WS://127.0.0.1:" + port,
                                 "ws://localhost:" + port + "/game/a?x=1&y=2#frag", "ws://127.0.0.1:" + port + "?q"}) {
    WebSocket ws(url);
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return !r.events.empty(); })) << url;
    EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << url << ": " << r.error;
  }
}

// The main thread hands over messages and a close while the I/O thread reads, writes and hands
// events back: nothing is lost, reordered or raised after the close.
TEST(WebSocketTest, SendsAndClosesFromTheMainThreadWhileTheIoThreadPumps) {
  WsServer server;  // echoes
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
  constexpr int kServerFrames = 300, kSent = 400;
  // These frames are on their way while the client sends, so reading and writing overlap.
  for (int i = 0; i < kServerFrames; ++i) server.SendText("s" + std::to_string(i));
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < kSent; ++i) {
    // Sizes run from 2 bytes for i = 0 to 401 for i = 399, so neighbouring messages differ in
    // length as well.
    std::vector<uint8_t> m(2 + i % 700, static_cast<uint8_t>(i));
    m[0] = static_cast<uint8_t>(i);
    // The first two bytes hold the number, low byte first: 300 is 0x012C and gives 0x2C, 0x01. The
    // fill byte alone would be the same for 44 and 300.
    m[1] = static_cast<uint8_t>(i >> 8);
    ws.SendAsync(m);
    sent.push_back(std::move(m));
    // Running a frame at every tenth message raises events between the sends, so both directions
    // use the socket at once.
    if (i % 10 == 0) engine::Application::RunFrame();
  }
  ws.CloseAsync(4002, "enough");
  ws.SendAsync(Bytes({1}));  // after the close: ignored
  ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
  EXPECT_EQ(r.events.back(), "close");
  EXPECT_EQ(r.closeCode, 4002);
  EXPECT_EQ(r.closeReason, "enough");
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "close"), 1);

  // The server got every message handed over before the close, in order, and nothing after it.
  ASSERT_TRUE(server.WaitForReceived(kSent));
  auto got = server.received();
  // The exact count also shows that the message handed over after the close was not sent.
  ASSERT_EQ(got.size(), static_cast<size_t>(kSent));
  for (int i = 0; i < kSent; ++i) EXPECT_EQ(got[i].data, sent[i]) << i;

  // What came back before the close: the server's own frames and the echoes, each in order.
  size_t texts = 0, echoes = 0;
  for (const auto& m : r.messages) {
    // Echoes and server frames may mix in any way, so each kind has its own counter and must be in
    // order only within itself.
    if (m.isBinary()) {
      // Stops before an unexpected extra echo could index past the end of sent.
      ASSERT_LT(echoes, sent.size());
      EXPECT_EQ(m.data, sent[echoes]) << "echo " << echoes;
      ++echoes;
    } else {
      EXPECT_EQ(m.text(), "s" + std::to_string(texts)) << "server frame " << texts;
      ++texts;
    }
  }
  // The close may come before every server frame has been raised, so fewer than 300 is allowed, as
  // long as there is no gap.
  EXPECT_LE(texts, static_cast<size_t>(kServerFrames));
  size_t before = r.events.size();
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(r.events.size(), before) << "nothing is raised after the close";
}

// A close asked while the I/O thread is reading a burst of mixed frames: every message raised
// before the close keeps its own kind (text frames start with 't', binary ones with 0xB0).
TEST(WebSocketTest, AMessageReadAsTheCloseStartsKeepsItsKind) {
  WsServer server;
  for (int round = 0; round < 30; ++round) {
    WebSocket ws(server.url());
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
    // Without this wait the burst could go to the socket of the round before. The server lives
    // through all rounds, so the count to wait for rises by one each time.
    ASSERT_TRUE(server.WaitForConnections(round + 1));  // the server sends to its newest one
    for (int i = 0; i < 200; ++i) {
      if (i % 2) {
        server.SendText("t" + std::to_string(i));
      } else {
        server.SendBinary({0xB0, static_cast<uint8_t>(i)});
      }
    }
    // One raised message shows that the burst is arriving, so the close below falls into the
    // middle of it.
    ASSERT_TRUE(PumpUntil([&] { return !r.messages.empty(); }));
    ws.CloseAsync(1000, "bye");
    ASSERT_TRUE(PumpUntil([&] { return r.ended(); }));
    for (const auto& m : r.messages) {
      ASSERT_FALSE(m.data.empty());
      // The first byte tells what the server sent and isBinary what the client reports. A message
      // that took its kind from a neighbouring frame would make the two differ.
      EXPECT_EQ(m.isBinary(), m.data[0] == 0xB0) << "round " << round << ": " << m.text();
    }
  }
}

TEST(WebSocketTest, ShutdownClosesOpenSocketsWithACloseFrameBeforeTheThreadEnds) {
  WsServer server;
  // One socket is idle and the other has a message waiting, so the shutdown has to deal with both.
  WebSocket a(server.url()), b(server.url());
  Recorder r;
  r.Attach(a);
  a.ConnectAsync();
  b.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return a.isOpen() && b.isOpen(); }));
  b.SendTextAsync("last words");  // what was handed over leaves before the close
  const auto start = std::chrono::steady_clock::now();
  // Returns only after the sockets have had a chance to send their data and close frames, but must
  // not hang on a slow peer, hence the time check.
  engine::Application::Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the wait is bounded";
  ASSERT_TRUE(server.WaitForEnds(2));
  EXPECT_EQ(server.endCodes(), (std::vector<uint16_t>{1000, 1000})) << "the peer saw a close frame, not a reset";
  ASSERT_TRUE(server.WaitForReceived(1));
  EXPECT_EQ(server.received()[0].text(), "last words");
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  // The owner gets no close event, so code that relies on onClose is not told of a shutdown.
  EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << "no event after the shutdown";
}

TEST(WebSocketTest, ShutdownSilencesOpenSocketsAndALaterConnectStartsAgain) {
  WsServer server;
  WebSocket ws(server.url());
  Recorder r;
  r.Attach(ws);
  ws.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return ws.isOpen(); }));
  server.SendText("late");
  // Makes sure that the message is queued on the client but not yet raised, so that there is
  // something for the shutdown to drop.
  ASSERT_TRUE(WebSocket::WaitForEvents(std::chrono::seconds(10)));
  engine::Application::Shutdown();
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << "what waited was dropped";
  ws.SendAsync(Bytes({1}));  // its session is gone: nothing happens

  // Shutdown is not final: a new socket connects and exchanges messages as before, while the old
  // one stays dead.
  WebSocket next(server.url());
  Recorder n;
  n.Attach(next);
  next.ConnectAsync();
  ASSERT_TRUE(PumpUntil([&] { return next.isOpen(); }));
  next.SendTextAsync("again");
  ASSERT_TRUE(PumpUntil([&] { return n.messages.size() == 1; }));
  EXPECT_EQ(n.messages[0].text(), "again");
}
