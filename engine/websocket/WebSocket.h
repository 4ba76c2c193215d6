#pragma once
// WebSocket client (ws:// and wss://) over Boost.Beast. Connects, sends and receives on the
// engine's one WebSocket I/O thread; its events go through the MainThreadQueue and are raised on
// the main thread at the start of the next frame, in the order they happened. A client is used
// from the main thread only. The address is parsed by libcurl's URL parser.
//
// A connect that cannot reach the server (name lookup, refused, unreachable, timed out) raises an
// error whose text contains "Unable to connect"; no other error text contains it.
// A received message longer than the client's size limit (SetMaxMessageBytes) is not delivered:
// the client closes the connection with status 1009 (message too big) and raises an error whose
// text begins with "WebSocket message over the size limit"; no other error text does.
// wss:// checks the server's certificate chain against the default verify paths (plus the CA files
// given to AddTrustedCaFile) and its host name; there is no way to turn the checks off.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WebSocketState { Initial = 0, Connecting = 1, Open = 2, Closing = 3, Closed = 4 };

enum class WebSocketMessageType { Binary = 0, Text = 1 };

struct WebSocketMessage {
  WebSocketMessageType type = WebSocketMessageType::Binary;
  std::vector<uint8_t> data;  // the payload; for a text message its UTF-8 bytes

  bool isBinary() const { return type == WebSocketMessageType::Binary; }
  std::string text() const { return std::string(data.begin(), data.end()); }
};

namespace detail {
struct WebSocketLink;
}

class WebSocket {
 public:
  using OpenHandler = std::function<void(WebSocket& ws)>;
  using MessageHandler = std::function<void(WebSocket& ws, const WebSocketMessage& msg)>;
  using CloseHandler = std::function<void(WebSocket& ws, uint16_t statusCode, const std::string& reason)>;
  using ErrorHandler = std::function<void(WebSocket& ws, const std::string& text)>;

  explicit WebSocket(std::string url);
  // A socket still open is closed (status 1000) in the background; no event is raised after this.
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  const std::string& url() const { return url_; }
  // The state as the main thread sees it: it turns Open when the open event is raised and Closed
  // when the close or error event is raised.
  WebSocketState state() const { return state_; }
  bool isOpen() const { return state_ == WebSocketState::Open; }

  // The longest message the client accepts, in bytes (Boost.Beast's 16 MiB unless set; 0: no
  // limit). Set before ConnectAsync; ignored afterwards.
  static constexpr std::size_t kDefaultMaxMessageBytes = 16 * 1024 * 1024;
  void SetMaxMessageBytes(std::size_t bytes);
  std::size_t maxMessageBytes() const;

  // Starts the asynchronous connect; once per client.
  void ConnectAsync();
  // Sends one binary (or text) message. Messages leave in the order they were handed over; a
  // message handed over while connecting leaves after the open. Ignored once closing or closed.
  void SendAsync(std::vector<uint8_t> bytes);
  void SendAsync(const uint8_t* data, size_t size);
  void SendTextAsync(const std::string& text);
  // Starts the closing handshake after the messages already handed over; the close event follows.
  void CloseAsync(uint16_t statusCode = 1000, const std::string& reason = {});

  // Events, raised on the main thread. An unset handler drops its event.
  OpenHandler onOpen;
  MessageHandler onMessage;
  CloseHandler onClose;
  ErrorHandler onError;

  // Extra certificate authorities trusted by wss:// connects made afterwards (a private CA).
  static void AddTrustedCaFile(const std::string& pemPath);
  static void ClearTrustedCaFiles();

  // Raises every queued event now (drains the MainThreadQueue, as the frame start does).
  static void DispatchEvents();
  // Blocks until a result waits in the MainThreadQueue or the timeout passes; true when one waits.
  static bool WaitForEvents(std::chrono::milliseconds timeout);
  // Closes every socket without events and stops the I/O thread (Application::Shutdown does
  // this); clients left open raise nothing more. A later connect starts the thread again.
  static void Shutdown();

 private:
  friend struct detail::WebSocketLink;
  void Kick();

  std::string url_;
  WebSocketState state_ = WebSocketState::Initial;
  std::shared_ptr<detail::WebSocketLink> link_;
};

}  // namespace engine
