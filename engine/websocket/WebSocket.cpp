#include "engine/websocket/WebSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"

namespace engine {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(30);
constexpr auto kHandshakeTimeout = std::chrono::seconds(30);
// How long a shutdown waits for the open sockets' closing handshakes.
constexpr auto kShutdownCloseBound = std::chrono::milliseconds(500);
// The most a read takes at once.
constexpr std::size_t kReadPiece = 64 * 1024;

enum class EventKind { Open, Message, Close, Error };

struct Url {
  bool secure = false;
  std::string host;
  std::string port;
  std::string hostHeader;
  std::string target;
};

// One part of a parsed URL; empty when it has none.
std::string UrlPart(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

// Parses ws[s]://host[:port][/path][?query] with libcurl's URL parser; false when it is not such
// a URL. The default ports are ours: libcurl may not know these schemes.
bool ParseUrl(const std::string& url, Url& out, std::string& why) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  if (!u) {
    why = "out of memory";
    return false;
  }
  CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    why = curl_url_strerror(rc);
    return false;
  }
  std::string scheme = UrlPart(u.get(), CURLUPART_SCHEME);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme == "ws") {
    out.secure = false;
  } else if (scheme == "wss") {
    out.secure = true;
  } else {
    why = "unsupported scheme \"" + scheme + "\"";
    return false;
  }
  if (!UrlPart(u.get(), CURLUPART_USER).empty() || !UrlPart(u.get(), CURLUPART_PASSWORD).empty()) {
    why = "user information is not supported";
    return false;
  }
  std::string host = UrlPart(u.get(), CURLUPART_HOST);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) {
    why = "missing host";
    return false;
  }
  const std::string defaultPort = out.secure ? "443" : "80";
  std::string port = UrlPart(u.get(), CURLUPART_PORT);  // checked by the parser: 0 to 65535
  if (port.empty()) port = defaultPort;
  if (port == "0") {
    why = "bad port";
    return false;
  }
  std::string target = UrlPart(u.get(), CURLUPART_PATH);
  if (target.empty() || target[0] != '/') target = "/" + target;
  std::string query = UrlPart(u.get(), CURLUPART_QUERY);
  if (!query.empty()) target += "?" + query;
  out.host = host;
  out.port = port;
  std::string hostText = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  out.hostHeader = port == defaultPort ? hostText : hostText + ":" + port;
  out.target = target;
  return true;
}

std::string UnableToConnect(const beast::error_code& ec) {
  return "Unable to connect to the remote server (" + ec.message() + ")";
}

}  // namespace

namespace detail {

struct OutMessage {
  std::vector<uint8_t> bytes;
  bool binary = true;
};

struct PendingEvent;

// Counts the sessions still closing at shutdown; the main thread waits for none, with a bound.
struct ShutdownCountdown {
  std::mutex mutex;
  std::condition_variable cv;
  int left = 0;
  void Done() {
    std::lock_guard<std::mutex> lock(mutex);
    if (--left <= 0) cv.notify_all();
  }
};

class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Start() = 0;
  // The main thread handed over messages or a close request.
  virtual void Kick() = 0;
  // The I/O thread at shutdown: close with 1000 (unless a close was asked already) and count down
  // once the session has ended.
  virtual void CloseForShutdown(std::shared_ptr<ShutdownCountdown> countdown) = 0;
};

// Shared by the main-thread client and its I/O session. `owner` is touched on the main thread
// only; the outbox is the hand-over to the I/O thread.
struct WebSocketLink {
  WebSocket* owner = nullptr;
  std::weak_ptr<SessionBase> session;

  std::mutex outMutex;
  std::deque<OutMessage> outbox;
  // The I/O thread was told about the outbox and has not yet found it empty: no need to wake it.
  bool pumping = false;
  bool closeRequested = false;
  uint16_t closeCode = 1000;
  std::string closeReason;
  // Set on the main thread before the session starts; read by the session only.
  std::size_t maxMessageBytes = WebSocket::kDefaultMaxMessageBytes;

  static void Deliver(PendingEvent& e);
};

struct PendingEvent {
  EventKind kind;
  std::shared_ptr<WebSocketLink> link;
  WebSocketMessage message;
  uint16_t code = 0;
  std::string text;
};

}  // namespace detail

namespace {

using detail::OutMessage;
using detail::PendingEvent;
using detail::ShutdownCountdown;
using detail::WebSocketLink;

// Set when the service is torn down at exit; clients outliving it then do nothing.
std::atomic<bool> g_serviceGone{false};

// The one I/O thread, started on first use; its events reach the main thread through the
// MainThreadQueue. Application::Shutdown stops it (closing every socket); a later connect starts
// it again.
class Service {
 public:
  static bool Gone() { return g_serviceGone.load(); }

  static Service& Instance() {
    static Service s;
    return s;
  }

  // Main thread: the running I/O context.
  net::io_context& ioc() {
    if (!rt_) {
      rt_ = std::make_unique<Runtime>();
      Runtime* rt = rt_.get();
      rt->thread = std::thread([rt] {
        rt->ioc.run();
        OPENSSL_thread_stop();  // this thread's OpenSSL error state
      });
      shutdownStep_ = Application::AddShutdownStep(Application::ShutdownStage::Threads, [] {
        WebSocket::Shutdown();
        MainThreadQueue::Discard();
      });
    }
    return rt_->ioc;
  }

  // Any thread: an event for the main thread.
  static void Push(PendingEvent e) {
    MainThreadQueue::Post([e = std::move(e)]() mutable { WebSocketLink::Deliver(e); });
  }

  // Main thread: a session started, for the close at shutdown.
  void Register(const std::shared_ptr<detail::SessionBase>& session, const std::shared_ptr<WebSocketLink>& link) {
    std::erase_if(sessions_, [](const auto& s) { return s.first.expired(); });
    sessions_.emplace_back(session, link);
  }

  // Main thread: stops the I/O thread; every session and socket goes with its handlers. Open
  // sockets first send their close frame (1000) and wait for the answer, for a short bound; their
  // clients raise no event after this.
  void Stop(bool removeStep) {
    if (!rt_) return;
    CloseOpenSessions();
    rt_->guard.reset();
    rt_->ioc.stop();
    if (rt_->thread.joinable()) rt_->thread.join();
    rt_.reset();
    if (removeStep) Application::RemoveShutdownStep(shutdownStep_);
    shutdownStep_ = 0;
  }

  void AddCa(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    caFiles_.push_back(path);
  }
  void ClearCas() {
    std::lock_guard<std::mutex> lock(mutex_);
    caFiles_.clear();
  }
  std::vector<std::string> caFiles() {
    std::lock_guard<std::mutex> lock(mutex_);
    return caFiles_;
  }

 private:
  struct Runtime {
    net::io_context ioc;
    net::executor_work_guard<net::io_context::executor_type> guard{net::make_work_guard(ioc)};
    std::thread thread;
  };

  Service() {
    // Initialised first so that OpenSSL's exit clean-up runs after this service is torn down.
    OPENSSL_init_ssl(0, nullptr);
  }
  ~Service() {
    g_serviceGone = true;
    Stop(false);
  }

  void CloseOpenSessions() {
    std::vector<std::shared_ptr<detail::SessionBase>> live;
    for (auto& [session, link] : sessions_) {
      if (auto l = link.lock()) l->owner = nullptr;
      if (auto s = session.lock()) live.push_back(std::move(s));
    }
    sessions_.clear();
    if (live.empty()) return;
    auto countdown = std::make_shared<ShutdownCountdown>();
    countdown->left = static_cast<int>(live.size());
    for (auto& s : live) net::post(rt_->ioc, [s, countdown] { s->CloseForShutdown(countdown); });
    live.clear();
    std::unique_lock<std::mutex> lock(countdown->mutex);
    countdown->cv.wait_for(lock, kShutdownCloseBound, [&] { return countdown->left <= 0; });
  }

  std::unique_ptr<Runtime> rt_;
  int shutdownStep_ = 0;
  std::vector<std::pair<std::weak_ptr<detail::SessionBase>, std::weak_ptr<WebSocketLink>>> sessions_;
  std::mutex mutex_;
  std::vector<std::string> caFiles_;
};

// One socket's life on the I/O thread: resolve, connect, (TLS), handshake, read loop, write queue,
// close. Exactly one terminal event (close or error) is raised.
class Session : public detail::SessionBase, public std::enable_shared_from_this<Session> {};

template <bool Secure>
class SessionT final : public Session {
  using Stream = std::conditional_t<Secure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                    websocket::stream<beast::tcp_stream>>;

 public:
  SessionT(std::shared_ptr<WebSocketLink> link, Url url, std::unique_ptr<net::ssl::context> ssl)
      : link_(std::move(link)), url_(std::move(url)), ssl_(std::move(ssl)), resolver_(Service::Instance().ioc()),
        ws_(MakeStream()) {}

  void Start() override {
    auto self = Self();
    resolver_.async_resolve(url_.host, url_.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
      self->OnResolve(ec, std::move(results));
    });
  }

  void CloseForShutdown(std::shared_ptr<ShutdownCountdown> countdown) override {
    if (finished_) return countdown->Done();
    shutdownCountdown_ = std::move(countdown);
    {
      std::lock_guard<std::mutex> lock(link_->outMutex);
      if (!link_->closeRequested) {
        link_->closeRequested = true;
        link_->closeCode = 1000;
        link_->closeReason.clear();
      }
    }
    Kick();
  }

  void Kick() override {
    if (finished_) return;
    if (!open_) {
      std::lock_guard<std::mutex> lock(link_->outMutex);
      if (link_->closeRequested) {
        // Closed while connecting: abandon the connect.
        closing_ = true;
        beast::error_code ignored;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ignored);
      }
      return;
    }
    Pump();
  }

 private:
  Stream MakeStream() {
    if constexpr (Secure) {
      return Stream(Service::Instance().ioc(), *ssl_);
    } else {
      return Stream(Service::Instance().ioc());
    }
  }

  std::shared_ptr<SessionT> Self() { return std::static_pointer_cast<SessionT>(shared_from_this()); }

  void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (ec) return Fail(UnableToConnect(ec));
    if (Abandoned()) return;
    auto self = Self();
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    beast::get_lowest_layer(ws_).async_connect(
        results, [self](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
  }

  void OnConnect(beast::error_code ec) {
    if (ec) return Fail(UnableToConnect(ec));
    if (Abandoned()) return;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
    auto self = Self();
    if constexpr (Secure) {
      auto& tls = ws_.next_layer();
      if (!SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str())) {
        return Fail("TLS error: cannot set the server name");
      }
      tls.set_verify_mode(net::ssl::verify_peer);
      tls.set_verify_callback(net::ssl::host_name_verification(url_.host));
      beast::get_lowest_layer(ws_).expires_after(kHandshakeTimeout);
      tls.async_handshake(net::ssl::stream_base::client, [self](beast::error_code ec) {
        if (ec) return self->Fail("TLS handshake failed (" + ec.message() + ")");
        self->Handshake();
      });
    } else {
      Handshake();
    }
  }

  void Handshake() {
    if (Abandoned()) return;
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::client);
    t.handshake_timeout = kHandshakeTimeout;
    ws_.set_option(t);
    ws_.read_message_max(0);  // the limit is ours (Read)
    auto self = Self();
    ws_.async_handshake(url_.hostHeader, url_.target, [self](beast::error_code ec) {
      if (ec) return self->Fail("WebSocket handshake failed (" + ec.message() + ")");
      self->OnOpen();
    });
  }

  void OnOpen() {
    if (Abandoned()) return;
    open_ = true;
    Emit(EventKind::Open);
    Read();
    Pump();
  }

  // Reads a message piece by piece, so that one over the size limit is caught at the limit and
  // closed with our own closing handshake: that drains what the peer still sends before the
  // socket goes, so the peer reads the 1009 (Beast's own limit tears the socket down unread).
  void Read() {
    auto self = Self();
    std::size_t limit = link_->maxMessageBytes;
    std::size_t room = kReadPiece;
    if (limit > 0 && tooBig_.empty() && !closeSent_) room = std::min(room, limit - std::min(limit, buffer_.size()) + 1);
    ws_.async_read_some(buffer_, room, [self](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec) {
      if (!tooBig_.empty()) return Fail(tooBig_);
      if (ec == websocket::error::closed) return Finish(ws_.reason().code, std::string(ws_.reason().reason.c_str()));
      return Fail("WebSocket error (" + ec.message() + ")");
    }
    // Once our close frame is out, the close handshake discards what the peer still sends, and
    // it may already have parsed the next frame's header, so the kind read here could be that
    // frame's: a message finishing now is discarded with the rest.
    if (closeSent_ || !tooBig_.empty()) {
      buffer_.consume(buffer_.size());
      return Read();
    }
    std::size_t limit = link_->maxMessageBytes;
    if (limit > 0 && buffer_.size() > limit) {
      buffer_.consume(buffer_.size());
      tooBig_ = "WebSocket message over the size limit of " + std::to_string(limit) +
                " bytes: dropped, and the connection closed with 1009 (message too big)";
      // Close now: what waits to be sent goes with the connection.
      pending_.clear();
      {
        std::lock_guard<std::mutex> lock(link_->outMutex);
        link_->outbox.clear();
        link_->closeRequested = true;
        link_->closeCode = websocket::close_code::too_big;
        link_->closeReason.clear();
      }
      Pump();
      return Read();
    }
    if (!ws_.is_message_done()) return Read();
    PendingEvent e{EventKind::Message, link_, {}, 0, {}};
    e.message.type = ws_.got_binary() ? WebSocketMessageType::Binary : WebSocketMessageType::Text;
    auto data = buffer_.cdata();
    const auto* p = static_cast<const uint8_t*>(data.data());
    e.message.data.assign(p, p + data.size());
    buffer_.consume(buffer_.size());
    if (!finished_) Service::Push(std::move(e));
    Read();
  }

  // Writes what waits in the outbox, one message in flight; then the close when one was asked.
  void Pump() {
    if (writing_ || finished_ || closeSent_) return;
    if (!tooBig_.empty()) {
      // Nothing more goes out but the close.
      pending_.clear();
      std::lock_guard<std::mutex> lock(link_->outMutex);
      link_->outbox.clear();
    }
    if (!pending_.empty()) {
      current_ = std::move(pending_.front());
      pending_.pop_front();
    } else {
      std::lock_guard<std::mutex> lock(link_->outMutex);
      if (!link_->outbox.empty()) {
        // Take everything handed over so far in one go.
        pending_.swap(link_->outbox);
        current_ = std::move(pending_.front());
        pending_.pop_front();
      } else if (!link_->closeRequested) {
        link_->pumping = false;
        return;
      } else {
        closeSent_ = true;
        closing_ = true;
        websocket::close_reason reason;
        reason.code = link_->closeCode;
        // A close frame carries at most 123 bytes of reason.
        reason.reason = beast::string_view(link_->closeReason).substr(0, reason.reason.max_size());
        auto self = Self();
        ws_.async_close(reason, [self](beast::error_code ec) {
          // The read loop sees the server's answer and raises the close event.
          if (ec && ec != net::error::operation_aborted) self->Fail("WebSocket error (" + ec.message() + ")");
        });
        return;
      }
    }
    writing_ = true;
    ws_.binary(current_.binary);
    auto self = Self();
    ws_.async_write(net::buffer(current_.bytes), [self](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (ec) return self->Fail("WebSocket error (" + ec.message() + ")");
      self->Pump();
    });
  }

  bool Abandoned() {
    uint16_t code;
    std::string reason;
    {
      std::lock_guard<std::mutex> lock(link_->outMutex);
      if (!link_->closeRequested || open_) return false;
      code = link_->closeCode;
      reason = link_->closeReason;
    }
    Finish(code, reason);
    return true;
  }

  void Fail(const std::string& text) {
    if (finished_) return;
    bool requested;
    uint16_t code;
    std::string reason;
    {
      std::lock_guard<std::mutex> lock(link_->outMutex);
      requested = link_->closeRequested;
      code = link_->closeCode;
      reason = link_->closeReason;
    }
    // A failure caused by our own close is the close (but a close for a message over the limit
    // ends in that error).
    if (requested && closing_ && tooBig_.empty()) return Finish(code, reason);
    finished_ = true;
    PendingEvent e{EventKind::Error, link_, {}, 0, text};
    Service::Push(std::move(e));
    Shutdown();
  }

  void Finish(uint16_t code, const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    PendingEvent e{EventKind::Close, link_, {}, code, reason};
    Service::Push(std::move(e));
    Shutdown();
  }

  void Shutdown() {
    beast::error_code ignored;
    resolver_.cancel();
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (auto c = std::move(shutdownCountdown_)) c->Done();
  }

  void Emit(EventKind kind) { Service::Push(PendingEvent{kind, link_, {}, 0, {}}); }

  std::shared_ptr<WebSocketLink> link_;
  Url url_;
  std::unique_ptr<net::ssl::context> ssl_;
  tcp::resolver resolver_;
  Stream ws_;
  beast::flat_buffer buffer_;
  OutMessage current_;
  std::deque<OutMessage> pending_;  // taken from the outbox, not yet written
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeSent_ = false;
  bool finished_ = false;
  std::string tooBig_;  // the error to end with once a message over the limit was dropped
  std::shared_ptr<ShutdownCountdown> shutdownCountdown_;
};

std::unique_ptr<net::ssl::context> MakeTlsContext(std::string& error) {
  auto ctx = std::make_unique<net::ssl::context>(net::ssl::context::tls_client);
  beast::error_code ec;
  ctx->set_default_verify_paths(ec);
  if (ec) {
    error = "TLS error: cannot load the default certificate authorities (" + ec.message() + ")";
    return nullptr;
  }
  for (const auto& path : Service::Instance().caFiles()) {
    ctx->load_verify_file(path, ec);
    if (ec) {
      error = "TLS error: cannot load the certificate authority file " + path + " (" + ec.message() + ")";
      return nullptr;
    }
  }
  ctx->set_verify_mode(net::ssl::verify_peer);
  return ctx;
}

// The session a link was started with; kept alive by its own pending operations.
std::shared_ptr<Session> StartSession(std::shared_ptr<WebSocketLink> link, const std::string& urlText,
                                      std::string& error) {
  Url url;
  std::string why;
  if (!ParseUrl(urlText, url, why)) {
    error = "Invalid WebSocket address " + urlText + " (" + why + ")";
    return nullptr;
  }
  if (url.secure) {
    auto ctx = MakeTlsContext(error);
    if (!ctx) return nullptr;
    return std::make_shared<SessionT<true>>(std::move(link), std::move(url), std::move(ctx));
  }
  return std::make_shared<SessionT<false>>(std::move(link), std::move(url), nullptr);
}

}  // namespace

namespace detail {

void WebSocketLink::Deliver(PendingEvent& e) {
  WebSocket* ws = e.link->owner;
  if (!ws) return;
  switch (e.kind) {
    case EventKind::Open:
      if (ws->state_ == WebSocketState::Connecting) ws->state_ = WebSocketState::Open;
      if (ws->onOpen) {
        auto h = ws->onOpen;
        h(*ws);
      }
      break;
    case EventKind::Message:
      if (ws->onMessage) {
        auto h = ws->onMessage;
        h(*ws, e.message);
      }
      break;
    case EventKind::Close:
      ws->state_ = WebSocketState::Closed;
      if (ws->onClose) {
        auto h = ws->onClose;
        h(*ws, e.code, e.text);
      }
      break;
    case EventKind::Error:
      ws->state_ = WebSocketState::Closed;
      if (ws->onError) {
        auto h = ws->onError;
        h(*ws, e.text);
      }
      break;
  }
}

}  // namespace detail

WebSocket::WebSocket(std::string url) : url_(std::move(url)), link_(std::make_shared<detail::WebSocketLink>()) {
  link_->owner = this;
  if (!Service::Gone()) Service::Instance();
}

WebSocket::~WebSocket() {
  link_->owner = nullptr;
  if (Service::Gone()) return;
  if (state_ == WebSocketState::Connecting || state_ == WebSocketState::Open) CloseAsync(1000, {});
}

void WebSocket::SetMaxMessageBytes(std::size_t bytes) {
  if (state_ == WebSocketState::Initial) link_->maxMessageBytes = bytes;
}

std::size_t WebSocket::maxMessageBytes() const { return link_->maxMessageBytes; }

void WebSocket::ConnectAsync() {
  if (state_ != WebSocketState::Initial) return;
  state_ = WebSocketState::Connecting;
  if (Service::Gone()) return;
  std::string error;
  auto session = StartSession(link_, url_, error);
  if (!session) {
    // Reported like any other failure: as an event on the main thread.
    Service::Push(PendingEvent{EventKind::Error, link_, {}, 0, error});
    return;
  }
  link_->session = session;
  Service::Instance().Register(session, link_);
  // The I/O thread holds the only strong reference: the session ends there.
  net::post(Service::Instance().ioc(), [session = std::move(session)] { session->Start(); });
}

void WebSocket::SendAsync(std::vector<uint8_t> bytes) {
  if (state_ != WebSocketState::Connecting && state_ != WebSocketState::Open) return;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(link_->outMutex);
    link_->outbox.push_back(detail::OutMessage{std::move(bytes), true});
    wake = !link_->pumping;
    link_->pumping = true;
  }
  if (wake) Kick();
}

void WebSocket::SendAsync(const uint8_t* data, size_t size) { SendAsync(std::vector<uint8_t>(data, data + size)); }

void WebSocket::SendTextAsync(const std::string& text) {
  if (state_ != WebSocketState::Connecting && state_ != WebSocketState::Open) return;
  bool wake;
  {
    std::lock_guard<std::mutex> lock(link_->outMutex);
    link_->outbox.push_back(detail::OutMessage{std::vector<uint8_t>(text.begin(), text.end()), false});
    wake = !link_->pumping;
    link_->pumping = true;
  }
  if (wake) Kick();
}

void WebSocket::CloseAsync(uint16_t statusCode, const std::string& reason) {
  if (state_ != WebSocketState::Connecting && state_ != WebSocketState::Open) return;
  state_ = WebSocketState::Closing;
  {
    std::lock_guard<std::mutex> lock(link_->outMutex);
    link_->closeRequested = true;
    link_->closeCode = statusCode;
    link_->closeReason = reason;
  }
  Kick();
}

void WebSocket::Kick() {
  if (Service::Gone()) return;
  auto session = link_->session.lock();
  if (!session) return;
  net::post(Service::Instance().ioc(), [session = std::move(session)] { session->Kick(); });
}

void WebSocket::AddTrustedCaFile(const std::string& pemPath) { Service::Instance().AddCa(pemPath); }
void WebSocket::ClearTrustedCaFiles() { Service::Instance().ClearCas(); }

void WebSocket::DispatchEvents() { MainThreadQueue::Drain(); }

bool WebSocket::WaitForEvents(std::chrono::milliseconds timeout) { return MainThreadQueue::WaitForPosts(timeout); }

void WebSocket::Shutdown() {
  if (!Service::Gone()) Service::Instance().Stop(true);
}

}  // namespace engine
