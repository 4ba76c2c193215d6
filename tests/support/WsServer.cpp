/*
 * Runs a WebSocket server, plain or TLS, on one io_context thread while a test drives and watches
 * it from another. While that thread runs, sockets and connection objects are used only there:
 * Send, Close and Drop are posted to it and act on the connection that last finished its
 * handshake. Frames, counts and end codes cross between threads under Impl::mutex, and cv wakes
 * waiting tests. PumpUntil serves the client side, running engine frames on the calling thread
 * until a condition holds.
 */
#include "tests/support/WsServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/crypto.h>

#include <deque>

#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/websocket/WebSocket.h"
#include <stdexcept>

namespace testsupport {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

// Hides the two stream types, so that latest can point to a plain or a TLS connection. Nothing
// owns a connection except its pending handlers, each of which holds a shared_ptr; when the last
// one finishes, the object goes.
class Conn : public std::enable_shared_from_this<Conn> {
 public:
  virtual ~Conn() = default;
  virtual void Start() = 0;
  virtual void Send(WsFrame frame) = 0;
  virtual void Close(uint16_t code, std::string reason) = 0;
  virtual void Drop() = 0;
};

}  // namespace

// The mutex guards echo, onFrame, frames, connections and ends. The acceptor is built from ioc, so
// ioc must stay declared before it.
struct WsServer::Impl {
  WsServer* owner = nullptr;
  net::io_context ioc;
  tcp::acceptor acceptor{ioc};
  std::unique_ptr<net::ssl::context> ssl;
  std::thread thread;

  std::mutex mutex;
  std::condition_variable cv;
  bool echo = true;
  std::function<void(WsServer&, const WsFrame&)> onFrame;
  std::vector<WsFrame> frames;
  size_t connections = 0;
  // Weak, so that it does not keep a finished connection alive; lock() then gives null and a
  // posted action does nothing.
  std::weak_ptr<Conn> latest;  // server thread only

  std::vector<uint16_t> ends;  // how each connection ended, as the server saw it

  void Accept();
  void RecordEnd(uint16_t code) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ends.push_back(code);
    }
    cv.notify_all();
  }
  void Record(const WsFrame& f) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      frames.push_back(f);
    }
    cv.notify_all();
  }
  bool Echo() {
    std::lock_guard<std::mutex> lock(mutex);
    return echo;
  }
};

namespace {

// Beast allows one write at a time on a stream, so outgoing frames wait in out_ and Pump starts
// them in turn. The flags need no lock because they are used on the server thread alone.
template <bool Secure>
class ConnT final : public Conn {
  using Stream = std::conditional_t<Secure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                    websocket::stream<beast::tcp_stream>>;

 public:
  ConnT(WsServer::Impl* server, tcp::socket socket) : server_(server), ws_(MakeStream(std::move(socket))) {}

  void Start() override {
    auto self = Self();
    if constexpr (Secure) {
      ws_.next_layer().async_handshake(net::ssl::stream_base::server, [self](beast::error_code ec) {
        // A failed handshake drops the last reference and so closes the socket. Such a connection
        // is neither counted nor given an end code.
        if (ec) return;
        self->Accept();
      });
    } else {
      Accept();
    }
  }

  void Send(WsFrame frame) override {
    if (dead_) return;
    out_.push_back(std::move(frame));
    Pump();
  }

  void Close(uint16_t code, std::string reason) override {
    if (dead_) return;
    closeWanted_ = true;
    closeCode_ = code;
    closeReason_ = std::move(reason);
    Pump();
  }

  // A linger time of zero makes close reset the connection instead of ending it in order, and no
  // close frame is sent. The pending read then fails and records 1006.
  void Drop() override {
    dead_ = true;
    auto& sock = beast::get_lowest_layer(ws_).socket();
    beast::error_code ignored;
    sock.set_option(net::socket_base::linger(true, 0), ignored);
    sock.close(ignored);
  }

 private:
  Stream MakeStream(tcp::socket socket) {
    if constexpr (Secure) {
      return Stream(beast::tcp_stream(std::move(socket)), *server_->ssl);
    } else {
      return Stream(beast::tcp_stream(std::move(socket)));
    }
  }

  std::shared_ptr<ConnT> Self() { return std::static_pointer_cast<ConnT>(shared_from_this()); }

  void Accept() {
    auto self = Self();
    ws_.async_accept([self](beast::error_code ec) {
      if (ec) return;
      // Set in the same handler that raises the count, so an action posted after
      // WaitForConnections finds it in place.
      self->server_->latest = self;
      {
        std::lock_guard<std::mutex> lock(self->server_->mutex);
        self->server_->connections++;
      }
      self->server_->cv.notify_all();
      self->Read();
    });
  }

  void Read() {
    auto self = Self();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
      if (ec) {
        self->dead_ = true;
        // 1006: the connection ended without a close frame.
        self->server_->RecordEnd(ec == websocket::error::closed ? self->ws_.reason().code : uint16_t(1006));
        return;
      }
      WsFrame f;
      f.binary = self->ws_.got_binary();
      auto d = self->buffer_.cdata();
      const auto* p = static_cast<const uint8_t*>(d.data());
      f.data.assign(p, p + d.size());
      // The buffer is reused, so without this the next message would be appended to this one.
      self->buffer_.consume(self->buffer_.size());
      // Recorded before the echo is started, so a client that has its echo can rely on the frame
      // being in received().
      self->server_->Record(f);
      if (self->server_->Echo()) self->Send(f);
      std::function<void(WsServer&, const WsFrame&)> hook;
      {
        std::lock_guard<std::mutex> lock(self->server_->mutex);
        // The hook is copied and called without the lock because it may call WsServer methods that
        // take this same mutex, which would deadlock. It runs on the server thread, so nothing
        // more is read until it returns.
        hook = self->server_->onFrame;
      }
      if (hook) hook(*self->server_->owner, f);
      self->Read();
    });
  }

  // Starts at most one operation, and each finished write calls it again. A close waits for the
  // queue: Send(a), Send(b), Close(1000) writes a, then b, then the close frame. Once closeSent_
  // is set, later frames stay unsent in the queue.
  void Pump() {
    if (writing_ || dead_ || closeSent_) return;
    if (out_.empty()) {
      if (!closeWanted_) return;
      closeSent_ = true;
      websocket::close_reason r;
      r.code = closeCode_;
      r.reason = closeReason_;
      auto self = Self();
      ws_.async_close(r, [self](beast::error_code) {});
      return;
    }
    writing_ = true;
    ws_.binary(out_.front().binary);
    auto self = Self();
    // net::buffer only refers to the bytes, so the frame stays at the front until the write ends.
    // A deque's push_back does not move the elements already there.
    ws_.async_write(net::buffer(out_.front().data), [self](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      self->out_.pop_front();
      if (ec) {
        self->dead_ = true;
        return;
      }
      self->Pump();
    });
  }

  WsServer::Impl* server_;
  Stream ws_;
  beast::flat_buffer buffer_;
  std::deque<WsFrame> out_;
  bool writing_ = false;
  bool dead_ = false;
  bool closeWanted_ = false;
  bool closeSent_ = false;
  uint16_t closeCode_ = 1000;
  std::string closeReason_;
};

}  // namespace

void WsServer::Impl::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec) return;
    beast::error_code ignored;
    // Small frames go out at once instead of being held back to be joined with later data.
    socket.set_option(tcp::no_delay(true), ignored);
    std::shared_ptr<Conn> c;
    if (ssl) {
      c = std::make_shared<ConnT<true>>(this, std::move(socket));
    } else {
      c = std::make_shared<ConnT<false>>(this, std::move(socket));
    }
    c->Start();
    // Accepting again also keeps run() supplied with work, so it does not return between
    // connections.
    Accept();
  });
}

WsServer::WsServer() { Start(nullptr); }

WsServer::WsServer(const WsTls& tls) { Start(&tls); }

void WsServer::Start(const WsTls* tls) {
  impl_ = std::make_unique<Impl>();
  impl_->owner = this;
  if (tls) {
    secure_ = true;
    impl_->ssl = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
    impl_->ssl->use_certificate_chain_file(tls->certFile);
    impl_->ssl->use_private_key_file(tls->keyFile, net::ssl::context::pem);
  }
  // Port 0 lets the system choose a free port, which is read back after the bind.
  tcp::endpoint ep(net::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(ep.protocol());
  impl_->acceptor.set_option(net::socket_base::reuse_address(true));
  impl_->acceptor.bind(ep);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  // Queued before the thread starts, since run() returns at once when there is no work.
  impl_->Accept();
  impl_->thread = std::thread([this] {
    impl_->ioc.run();
    OPENSSL_thread_stop();
  });
}

// Stopping abandons pending operations, so open connections get no close frame. The join must come
// before impl_ is destroyed, because handlers use it through raw pointers.
WsServer::~WsServer() {
  impl_->ioc.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string WsServer::url(const std::string& path, const std::string& host) const {
  return std::string(secure_ ? "wss://" : "ws://") + host + ":" + std::to_string(port_) + path;
}

void WsServer::SetEcho(bool on) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->echo = on;
}

void WsServer::OnFrame(std::function<void(WsServer&, const WsFrame&)> fn) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->onFrame = std::move(fn);
}

// The wait lets a test send before its client has finished connecting. From inside a frame hook it
// returns at once, as a connection has already been counted. The frame is copied because the post
// may run after the caller's object has gone.
void WsServer::Send(const WsFrame& frame) {
  WaitForConnections(1);
  net::post(impl_->ioc, [this, frame] {
    if (auto c = impl_->latest.lock()) c->Send(frame);
  });
}

void WsServer::Close(uint16_t code, const std::string& reason) {
  WaitForConnections(1);
  net::post(impl_->ioc, [this, code, reason] {
    if (auto c = impl_->latest.lock()) c->Close(code, reason);
  });
}

void WsServer::Drop() {
  WaitForConnections(1);
  net::post(impl_->ioc, [this] {
    if (auto c = impl_->latest.lock()) c->Drop();
  });
}

size_t WsServer::connectionCount() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->connections;
}

std::vector<WsFrame> WsServer::received() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->frames;
}

size_t WsServer::receivedCount() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->frames.size();
}

void WsServer::ClearReceived() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->frames.clear();
}

// The count is of all connections since the start and never falls, so to wait for one reconnect
// after a first connection, pass 2.
bool WsServer::WaitForConnections(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->connections >= n; });
}

// ClearReceived sets the count back to zero, so n is counted from the last clear.
bool WsServer::WaitForReceived(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->frames.size() >= n; });
}

// Runs at least one frame before testing pred, even with a zero timeout. The wait between frames
// is capped by the time left: 20 ms when 50 remain, 5 ms when 5 remain.
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    engine::Application::RunFrame();
    if (pred()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    engine::MainThreadQueue::WaitForPosts(std::min(left, std::chrono::milliseconds(20)));
  }
}

}  // namespace testsupport

namespace testsupport {

std::vector<uint16_t> WsServer::endCodes() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->ends;
}

// Only connections that finished the WebSocket handshake add an end code, each when its read fails
// or the peer closes.
bool WsServer::WaitForEnds(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->ends.size() >= n; });
}

}  // namespace testsupport
