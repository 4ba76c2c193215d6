// The demo's two servers on their own: the game server's login exchange and exit codes, and the
// resource server's files, refusals and stop mid-transfer.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <httplib.h>

#include "login/login.pb.h"
#include "tests/e2e/DemoFixture.h"

namespace {

using e2e::DemoTest;
using e2e::Slurp;
namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// Builds one message: a ten-byte header with its numbers low byte first, then the payload. The
// header holds the id in 2 bytes, the length in 4 and 188 in 4. The length counts the header too,
// so Frame(4242, "") is ten bytes long: 92 10, 0A 00 00 00, BC 00 00 00.
std::string Frame(uint16_t id, const std::string& payload) {
  std::string f;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(id, 2);
  put(static_cast<uint32_t>(payload.size() + 10), 4);
  put(188, 4);
  return f + payload;
}

class DemoServersTest : public DemoTest {
 protected:
  // Needs StartGameServer first, since gamePort is 0 until then. Each call blocks until it is
  // done, so io is never run. Beast sends text messages by default, hence the switch to binary
  // before the first write.
  websocket::stream<tcp::socket> Connect() {
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(gamePort)));
    ws.handshake("127.0.0.1", "/");
    ws.binary(true);
    return ws;
  }
  // Must outlive every stream that Connect returns; the tests keep those as locals, which go
  // before the fixture does.
  asio::io_context io;
};

TEST_F(DemoServersTest, HelpListsTheOptionsAndABadOptionExitsWithTwo) {
  struct Case {
    const char* exe;
    std::vector<std::string> options;
  } cases[] = {
      {"demo_game_server", {"--port", "--port-file", "--timeout", "--help"}},
      {"demo_resource_server", {"--root", "--port", "--port-file", "--rate", "--stop-after", "--help"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    e2e::Process p;
    const e2e::fs::path out = root / "help.out", err = root / "help.err";
    p.Start(Bin(c.exe), {"--help"}, out.string(), err.string());
    EXPECT_EQ(p.Wait(std::chrono::seconds(10)), 0);
    std::string help = Slurp(out);
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the usage line.
    EXPECT_EQ(help.rfind(std::string("usage: ") + c.exe + " ", 0), 0u) << help;
    // The line break, the indent and the space after the name keep "--port" from being satisfied
    // by the "--port-file" line.
    for (const auto& o : c.options) EXPECT_NE(help.find("\n  " + o + " "), std::string::npos) << o << "\n" << help;
    EXPECT_NE(help.find("Exit codes:"), std::string::npos) << help;
    EXPECT_EQ(Slurp(err), "");
    // lmainapp takes --fast, but neither server does.
    p.Start(Bin(c.exe), {"--fast"}, out.string(), err.string());
    EXPECT_EQ(p.Wait(std::chrono::seconds(10)), 2);
    EXPECT_EQ(Slurp(err).rfind(std::string(c.exe) + ": unknown option --fast\nusage: " + c.exe + " ", 0), 0u) << Slurp(err);
  }
}

TEST_F(DemoServersTest, GameServerAnswersTheLoginAndExitsWhenTheClientCloses) {
  StartGameServer();
  auto ws = Connect();
  login::LoginSubmit submit;
  submit.set_version("v2");
  submit.set_channel("demo");
  submit.set_username("tester");
  submit.set_password("secret");
  submit.set_subchannel("");
  submit.set_isphonelogin(false);
  // A message it does not know first: ignored.
  ws.write(asio::buffer(Frame(4242, "")));
  ws.write(asio::buffer(Frame(1001, engine::proto::Encode(submit))));
  boost::beast::flat_buffer buffer;
  // One read is enough: an answer to message 4242 would arrive first and fail the id check below.
  ws.read(buffer);
  std::string reply = boost::beast::buffers_to_string(buffer.data());
  // Stops here on a short reply, because the lines below index the header and substr(10) throws
  // when fewer than ten bytes exist.
  ASSERT_GE(reply.size(), 10u);
  // The casts keep bytes of 0x80 and above from turning negative where char is signed: 1002
  // arrives as EA 03, and 0xEA + 0x03 * 256 = 234 + 768.
  EXPECT_EQ(static_cast<uint8_t>(reply[0]) | (static_cast<uint8_t>(reply[1]) << 8), 1002);
  EXPECT_EQ(static_cast<uint8_t>(reply[2]) | (static_cast<uint8_t>(reply[3]) << 8), static_cast<int>(reply.size()));
  EXPECT_EQ(static_cast<uint8_t>(reply[6]), 188);
  login::LoginSubmitRet ret;
  ASSERT_TRUE(engine::proto::Decode(reply.substr(10), &ret));
  EXPECT_EQ(ret.returncode(), 0u);
  EXPECT_EQ(ret.userid(), 10001u);
  ASSERT_EQ(ret.serverlist_size(), 1);
  EXPECT_EQ(ret.gschannel(), "demo");
  // Has to come before the close, which is what ends the server.
  EXPECT_TRUE(game.running()) << "it waits for the client to close";
  ws.close(websocket::close_code::normal);
  EXPECT_EQ(game.Wait(std::chrono::seconds(10)), 0);
  std::string log = Slurp(gameLog);
  EXPECT_TRUE(e2e::InOrder(log, {"listening on 127.0.0.1:" + std::to_string(gamePort), "ignored message 4242",
                                 "received login.LoginSubmit userName=tester version=v2 channel=demo",
                                 "sent login.LoginSubmitRet", "client closed the connection", "done"}));
  EXPECT_FALSE(e2e::Contains(log, "secret")) << "the password is not logged";
}

TEST_F(DemoServersTest, GameServerFailsWithoutALogin) {
  StartGameServer();
  {
    // The block destroys the stream, and with it the socket, before the wait for the server's
    // exit.
    auto ws = Connect();
    ws.close(websocket::close_code::normal);
  }
  EXPECT_EQ(game.Wait(std::chrono::seconds(10)), 1);
  EXPECT_TRUE(e2e::Contains(Slurp(gameLog), "the client left without logging in"));
}

TEST_F(DemoServersTest, ResourceServerServesFilesAndRefusesPathsOutsideItsFolder) {
  e2e::Spit(server / "ver/2/ABC.bytes", std::string(70000, 'x') + "end");
  // A real file one level above the served folder, so a 404 for it means refusal and not mere
  // absence.
  e2e::Spit(root / "outside.txt", "private");
  StartResourceServer();
  httplib::Client client("127.0.0.1", resPort);
  // The file is found only if the query is kept out of its name.
  auto r = client.Get("/ver/2/ABC.bytes?ver=77");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, std::string(70000, 'x') + "end");
  // Two climbs out of the folder, one of them percent-encoded, then a missing file and two
  // existing folders, which get a 404 as well.
  for (const char* path : {"/../outside.txt", "/ver/%2e%2e/%2e%2e/outside.txt", "/missing.dat", "/ver", "/"}) {
    auto miss = client.Get(path);
    ASSERT_TRUE(miss) << path;
    EXPECT_EQ(miss->status, 404) << path;
  }
  EXPECT_TRUE(resource.running());
}

TEST_F(DemoServersTest, ResourceServerStopsMidTransfer) {
  e2e::Spit(server / "ver/2/BIG.bytes", std::string(200000, 'y'));
  StartResourceServer(50000);
  httplib::Client client("127.0.0.1", resPort);
  auto r = client.Get("/ver/2/BIG.bytes");
  // The client may see a failed request or a short body, so anything but the complete 200000 bytes
  // passes. r is tested first because a failed result has no response to read.
  EXPECT_FALSE(r && r->status == 200 && r->body.size() == 200000) << "the transfer is cut";
  // Reaching the stop limit counts as a normal end, hence exit code 0. Waiting first also means
  // the log is complete when it is read.
  EXPECT_EQ(resource.Wait(std::chrono::seconds(10)), 0);
  EXPECT_TRUE(e2e::Contains(Slurp(resourceLog), "stopping mid-transfer after 50000 bytes"));
}

}  // namespace
