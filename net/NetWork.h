#pragma once
// Base of every server connection: one WebSocket at a time, its events turned into the four
// multicast callbacks, the queue of built frames and the flush that sends them once the socket
// is open.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/ObjectPoolUtil.h"
#include "engine/scene/Component.h"
#include "engine/websocket/WebSocket.h"
#include "net/ByteStream.h"

// A parameterless multicast callback: empty until a handler is added; calling it runs every
// handler in the order added.
class NetAction {
 public:
  NetAction() = default;
  NetAction(std::function<void()> fn) {  // NOLINT: a callback converts implicitly
    if (fn) handlers_.push_back(std::move(fn));
  }
  void Add(std::function<void()> fn) {
    if (fn) handlers_.push_back(std::move(fn));
  }
  explicit operator bool() const { return !handlers_.empty(); }
  void operator()() const {
    auto copy = handlers_;
    for (auto& h : copy) h();
  }
  const std::vector<std::function<void()>>& handlers() const { return handlers_; }

 private:
  std::vector<std::function<void()>> handlers_;
};

class NetWork : public engine::Component {
 public:
  using StreamPtr = std::unique_ptr<ByteUtil::ByteStream>;

  NetWork();
  ~NetWork() override;

  ObjectPoolUtil<StreamPtr> objectPoolStream;
  std::deque<StreamPtr> cacheSendQueue;
  NetAction onConnect;
  NetAction onClose;
  NetAction onIOError;
  NetAction onConnectFailed;
  std::unique_ptr<engine::WebSocket> ws;
  std::string address;

  // The longest game-server message accepted (the build setting CLIENT_WS_MAX_MESSAGE_BYTES); a
  // longer one is dropped with an error line and the socket closed with 1009.
  static std::size_t maxMessageBytes();

  // A socket exists and it is open.
  bool isConnected() const { return ws && ws->isOpen(); }

  // Opens a socket to the address, dropping the current one first (as DisposeWS does).
  void Connect(const std::string& address);
  // Closes the current socket without raising any callback.
  virtual void Dispose();
  // Handles one received binary frame.
  virtual void OnNetEventDispatcher(const std::vector<uint8_t>& bytes);

  // One flush attempt: with the socket open, sends every queued frame, oldest first.
  void SendMessage();
  // A frame stream from the pool (a new empty growable one when the pool is empty).
  StreamPtr CreateByteStream();
  void DisposeWS();

  void Socket_OnOpen();
  void Socket_OnClose(uint16_t statusCode, const std::string& reason);
  void Socket_OnError(const std::string& text);
  void Socket_OnMessage(const engine::WebSocketMessage& message);
};
