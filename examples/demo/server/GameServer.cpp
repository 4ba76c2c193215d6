// demo_game_server: the sample game's game server on 127.0.0.1 (Boost.Beast). It speaks the
// connection's frames (10-byte little-endian head: 16-bit message id, 32-bit length = payload
// + 10, 32-bit 188; then a protobuf payload), answers login.LoginSubmit with
// login.LoginSubmitRet, and exits 0 once it has answered and the client has closed.
//   demo_game_server [--port N] [--port-file FILE] [--timeout SECONDS]
// Exit codes: 0 answered and closed by the client; 1 the client left without a login, a bad
// frame, or the time-out passed; 2 a bad command line.
#include <utility>  // before Asio, whose awaitable needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/proto/ProtoCodec.h"
#include "login/login.pb.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The ids the sample scripts register for the two login messages.
constexpr uint16_t kLoginSubmitId = 1001;
constexpr uint16_t kLoginSubmitRetId = 1002;
constexpr size_t kHeadSize = 10;
constexpr uint32_t kHeadConstant = 188;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length field counts the head too. A 5-byte payload with id 1002 gives EA 03, then 0F 00 00
// 00 (15), then BC 00 00 00 (188), then the payload.
std::vector<uint8_t> Frame(uint16_t id, const std::string& payload) {
  std::vector<uint8_t> out;
  Put16(out, id);
  Put32(out, static_cast<uint32_t>(payload.size() + kHeadSize));
  Put32(out, kHeadConstant);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

void Say(const std::string& line) {
  // std::endl flushes each line, so a process reading the output through a pipe sees it at once.
  std::cout << "game server: " << line << std::endl;
}

bool WritePortFile(const std::string& path, uint16_t port) {
  // The port goes to a temporary file that is then renamed, so a process polling for path does not
  // meet it while it is being written. The inner scope closes the stream before the rename.
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::trunc);
    f << port << "\n";
    if (!f) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

// Echoes the client's version and channel; the other values are fixed, so each login gets the same
// user and the same single server.
login::LoginSubmitRet Answer(const login::LoginSubmit& submit) {
  login::LoginSubmitRet ret;
  ret.set_returncode(0);
  ret.set_version(submit.version());
  auto* server = ret.add_serverlist();
  server->set_servername("Demo Server");
  server->set_serverid(1);
  server->set_state(1);
  server->set_recommend(1);
  server->set_msg_tip("");
  server->set_weight(1);
  ret.set_phonenumber("");
  ret.set_idcard("");
  ret.set_userid(10001);
  ret.set_gmlevel(0);
  ret.set_gschannel(submit.channel());
  return ret;
}

// Serves one client. Returns the exit code.
int Serve(tcp::socket socket) {
  websocket::stream<tcp::socket> ws(std::move(socket));
  beast::error_code ec;
  ws.accept(ec);
  if (ec) {
    Say("handshake failed: " + ec.message());
    return 1;
  }
  // Applies to outgoing messages: the replies are binary frames, not text.
  ws.binary(true);
  Say("client connected");
  bool answered = false;
  for (;;) {
    // A fresh buffer for each message; read appends, so a reused one would still hold the previous
    // message.
    beast::flat_buffer buffer;
    ws.read(buffer, ec);
    // Both ways of ending leave the loop, and the exit code then depends only on whether a login
    // was answered.
    if (ec == websocket::error::closed) {
      Say("client closed the connection");
      break;
    }
    if (ec) {
      Say("connection ended: " + ec.message());
      break;
    }
    if (!ws.got_binary()) {
      Say("ignored a text message");
      continue;
    }
    // flat_buffer keeps the message in one contiguous block, so a plain pointer can walk it.
    auto data = static_cast<const uint8_t*>(buffer.data().data());
    size_t size = buffer.size();
    // Has to come before the id is read and before the subtraction below, which would wrap for a
    // shorter message.
    if (size < kHeadSize) {
      Say("dropped a frame of " + std::to_string(size) + " bytes");
      continue;
    }
    // Low byte first: E9 03 gives 233 + 3 * 256 = 1001, the login id.
    uint16_t id = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const uint8_t* payload = data + kHeadSize;
    size_t payloadSize = size - kHeadSize;
    if (id != kLoginSubmitId) {
      Say("ignored message " + std::to_string(id));
      continue;
    }
    login::LoginSubmit submit;
    std::string err;
    // Unlike short or unknown messages, which are skipped, a login that does not decode ends the
    // session with code 1.
    if (!engine::proto::Decode(payload, payloadSize, &submit, &err)) {
      Say("login.LoginSubmit does not decode: " + err);
      return 1;
    }
    Say("received login.LoginSubmit userName=" + submit.username() + " version=" + submit.version() +
        " channel=" + submit.channel());
    std::vector<uint8_t> reply = Frame(kLoginSubmitRetId, engine::proto::Encode(Answer(submit)));
    ws.write(asio::buffer(reply), ec);
    if (ec) {
      Say("cannot answer: " + ec.message());
      return 1;
    }
    // The loop goes on after the answer, since the run ends when the client leaves; a further
    // login would be answered as well.
    answered = true;
    // These numbers are written out by hand and have to match what Answer sets.
    Say("sent login.LoginSubmitRet returnCode=0 userID=10001");
  }
  if (!answered) {
    Say("the client left without logging in");
    return 1;
  }
  return 0;
}

}  // namespace

const char kUsage[] =
    "usage: demo_game_server [--port N] [--port-file FILE] [--timeout SECONDS] [--help]\n"
    "\n"
    "The sample game's game server on 127.0.0.1: answers login.LoginSubmit with login.LoginSubmitRet\n"
    "and exits once it has answered and the client has closed.\n"
    "\n"
    "  --port N           the port to listen on (default 0: a free one)\n"
    "  --port-file FILE   write the port it listens on to FILE\n"
    "  --timeout SECONDS  give up after this long without a client seen through (default 120)\n"
    "  --help             this text\n"
    "\n"
    "Exit codes: 0 answered and closed by the client; 1 the client left without a login, a bad\n"
    "frame, or the time-out passed; 2 a bad command line.\n";

int main(int argc, char** argv) {
  unsigned port = 0;
  std::string portFile;
  double timeout = 120;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own index, so the value is not parsed as an option next: for "--port 8080"
    // it steps from the option to "8080", and the loop continues behind it.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "demo_game_server: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else if (a == "--port") port = static_cast<unsigned>(std::stoul(value()));
      else if (a == "--port-file") portFile = value();
      else if (a == "--timeout") timeout = std::stod(value());
      else {
        std::cerr << "demo_game_server: unknown option " << a << "\n" << kUsage;
        return 2;
      }
    } catch (const std::exception&) {
      std::cerr << "demo_game_server: " << a << " needs a number\n";
      return 2;
    }
  }
  // Checked before the cast to 16 bits below, which would turn 70000 into 4464.
  if (port > 65535) {
    std::cerr << "demo_game_server: --port out of range\n";
    return 2;
  }

  // Only blocking calls are used, so the context is never run.
  asio::io_context io;
  tcp::acceptor acceptor(io);
  beast::error_code ec;
  tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port));
  acceptor.open(at.protocol(), ec);
  // Each step runs only if the one before succeeded, so ec keeps the first failure. The address
  // option has to be set before bind to have an effect.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(at, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::cerr << "demo_game_server: cannot listen on 127.0.0.1:" << port << ": " << ec.message() << "\n";
    return 1;
  }
  // With port 0 the system picks the port at bind, so the real number is asked for here. The
  // socket is already listening when the port is announced, so a client may connect at once.
  uint16_t bound = acceptor.local_endpoint().port();
  std::cout << "game server: listening on 127.0.0.1:" << bound << std::endl;
  if (!portFile.empty() && !WritePortFile(portFile, bound)) {
    std::cerr << "demo_game_server: cannot write " << portFile << "\n";
    return 1;
  }

  // The time-out ends a run that never sees its client through.
  std::atomic<bool> done{false};
  // Started after the early returns above, because leaving main with a joinable thread would
  // terminate the program. The limit covers the whole session, including a client that connects
  // and then stays silent.
  std::thread watchdog([&] {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
      std::cout << "game server: time-out after " << timeout << " s" << std::endl;
      // The main thread may be stuck in a blocking accept or read, so the process is ended
      // directly. _Exit does not flush streams, which is why the line above uses std::endl.
      std::_Exit(1);
    }
  });

  // Stays 1 when accept fails. Just one client is accepted per run.
  int code = 1;
  tcp::socket socket(io);
  acceptor.accept(socket, ec);
  if (ec) {
    Say("accept failed: " + ec.message());
  } else {
    code = Serve(std::move(socket));
  }
  // Set before the join, or the watchdog would run on to its time-out and end the process with 1.
  // It polls every 50 ms, so the join is short.
  done = true;
  watchdog.join();
  Say(code == 0 ? "done" : "failed");
  return code;
}
