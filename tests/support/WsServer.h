#pragma once
// A scriptable WebSocket server on 127.0.0.1, port 0 (Boost.Beast, a thread of its own), for tests
// and benchmarks: it echoes or records what it receives, and sends frames, closes with a status and
// reason, or drops the TCP connection without a close frame when told.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct WsFrame {
  bool binary = true;
  std::vector<uint8_t> data;

  std::string text() const { return std::string(data.begin(), data.end()); }
};

struct WsTls {
  std::string certFile;  // PEM chain
  std::string keyFile;   // PEM private key
};

class WsServer {
 public:
  // Plain ws:// server; with tls, a wss:// one.
  WsServer();
  explicit WsServer(const WsTls& tls);
  ~WsServer();
  WsServer(const WsServer&) = delete;
  WsServer& operator=(const WsServer&) = delete;

  uint16_t port() const { return port_; }
  // "ws://127.0.0.1:<port><path>" (or wss://, or with another host name spelling).
  std::string url(const std::string& path = "/", const std::string& host = "127.0.0.1") const;

  // Echo every received frame back as it came (on by default). Frames are recorded either way.
  void SetEcho(bool on);
  // Called on the server thread for each received frame, after recording and echoing.
  void OnFrame(std::function<void(WsServer& server, const WsFrame& frame)> fn);

  // Actions on the most recently accepted connection (waiting for the first one), run on the server
  // thread in call order.
  void Send(const WsFrame& frame);
  void SendBinary(std::vector<uint8_t> bytes) { Send(WsFrame{true, std::move(bytes)}); }
  void SendText(const std::string& text) { Send(WsFrame{false, std::vector<uint8_t>(text.begin(), text.end())}); }
  void Close(uint16_t code, const std::string& reason);
  // Resets the TCP connection without a close frame.
  void Drop();

  size_t connectionCount();
  std::vector<WsFrame> received();
  size_t receivedCount();
  void ClearReceived();
  // How each connection that ended was closed by its peer: the close frame's status, or 1006 when
  // the connection ended without one.
  std::vector<uint16_t> endCodes();
  bool WaitForEnds(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Block (on the calling thread) until the condition holds or the timeout passes.
  bool WaitForConnections(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForReceived(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  struct Impl;

 private:
  void Start(const WsTls* tls);

  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  bool secure_ = false;
};

// Runs engine frames (whose start delivers what the network threads handed over) until pred holds
// or the timeout passes (real time); between frames it waits for the next hand-over, at most 20 ms.
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testsupport
