/*
 * Runs an httplib server on a thread of its own and sends every GET and POST through Handle, which
 * records the request, copies the current settings and then picks the answer. Tests change those
 * settings from their own thread while requests run, so mu_ guards them along with the request
 * list. Waits inside an answer go through WaitOrStop, which lets the destructor cut them short
 * before it joins the thread.
 */
#include "tests/support/HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

HttpServer::HttpServer(std::string root) : server_(std::make_unique<httplib::Server>()), root_(std::move(root)) {
  Start();
}

HttpServer::HttpServer(std::string root, const HttpTls& tls)
    : server_(std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str())),
      secure_(true),
      root_(std::move(root)) {
  // Checked before Start, so no thread exists yet when this throws.
  if (!server_->is_valid()) throw std::runtime_error("HttpServer: cannot load " + tls.certFile);
  Start();
}

void HttpServer::Start() {
  // A delayed answer holds its worker for the whole delay, so the pool needs enough threads for
  // other requests to go on meanwhile.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  server_->set_keep_alive_max_count(100000);
  server_->set_keep_alive_timeout(2);
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
  // Binding here, before the thread starts, means port_ and url() are valid once the constructor
  // returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("HttpServer: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() is ignored until the loop runs: wait for it.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpServer::~HttpServer() {
  {
    // Set under the lock so that WaitOrStop cannot test the flag, miss the notify and then sleep
    // on. Delayed answers must wake before the join, which waits for them.
    std::lock_guard<std::mutex> l(mu_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string HttpServer::url(const std::string& host) const {
  return std::string(secure_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

void HttpServer::SetRoot(const std::string& root) {
  std::lock_guard<std::mutex> l(mu_);
  root_ = root;
}

void HttpServer::SetFault(const std::string& path, Fault fault, int times) {
  std::lock_guard<std::mutex> l(mu_);
  faults_[path] = {fault, times};
}

void HttpServer::SetDefaultFault(Fault fault) {
  std::lock_guard<std::mutex> l(mu_);
  defaultFault_ = fault;
}

void HttpServer::ClearFaults() {
  std::lock_guard<std::mutex> l(mu_);
  faults_.clear();
  defaultFault_ = Fault::None;
}

void HttpServer::SetSlowDelayMs(int ms) {
  std::lock_guard<std::mutex> l(mu_);
  slowDelayMs_ = ms;
}

// The handler runs on a worker thread without mu_ held, so it may call the setters here, and
// several calls may overlap.
void HttpServer::SetHandler(const std::string& path,
                            std::function<void(const httplib::Request&, httplib::Response&)> h) {
  std::lock_guard<std::mutex> l(mu_);
  handlers_[path] = std::move(h);
}

std::vector<std::string> HttpServer::Requests() const {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

int HttpServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> l(mu_);
  int n = 0;
  for (const auto& r : requests_) {
    // The added "?" keeps longer paths out: "/a" counts "/a" and "/a?ver=1" but not "/ab".
    if (r == path || r.compare(0, path.size() + 1, path + "?") == 0) ++n;
  }
  return n;
}

void HttpServer::ResetRequests() {
  std::lock_guard<std::mutex> l(mu_);
  requests_.clear();
}

// The caller must hold mu_. With times 2, two requests get the fault while the count goes 2, 1, 0,
// and the third gets None. The spent rule stays in the map, so the path does not fall back to
// defaultFault_. A negative count is never lowered.
HttpServer::Fault HttpServer::TakeFault(const std::string& path) {
  auto it = faults_.find(path);
  if (it == faults_.end()) return defaultFault_;
  if (it->second.times == 0) return Fault::None;
  if (it->second.times > 0) --it->second.times;
  return it->second.fault;
}

// True when the full time passed, false when the server is stopping. It locks mu_ itself, so call
// it without the lock.
bool HttpServer::WaitOrStop(int ms) {
  std::unique_lock<std::mutex> l(mu_);
  return !stopCv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void HttpServer::Handle(const httplib::Request& req, httplib::Response& res) {
  std::string query;
  for (const auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
  Fault fault;
  std::string root;
  int delay;
  std::function<void(const httplib::Request&, httplib::Response&)> handler;
  {
    // Everything shared is copied in one locked step, so a slow answer blocks no other request or
    // setter. TakeFault uses up a count here even if a handler later answers and the fault has no
    // effect.
    std::lock_guard<std::mutex> l(mu_);
    requests_.push_back(req.path + query);
    fault = TakeFault(req.path);
    root = root_;
    delay = slowDelayMs_;
    if (auto h = handlers_.find(req.path); h != handlers_.end()) handler = h->second;
  }
  if (fault == Fault::Slow && !WaitOrStop(delay)) {
    res.status = 503;
    return;
  }
  if (fault == Fault::NotFound) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  if (fault == Fault::ServerError) {
    res.status = 500;
    res.set_content("server error", "text/plain");
    return;
  }
  // This comes before the file is read, so the faults that alter or cut a body do not touch a
  // handler's answer.
  if (handler) {
    handler(req, res);
    return;
  }
  // Only paths inside the root are served.
  std::filesystem::path base = std::filesystem::weakly_canonical(root);
  // The leading "/" is dropped because joining an absolute path would replace base. Resolving ".."
  // and links first makes a path outside the root start with ".." in rel.
  std::filesystem::path file = std::filesystem::weakly_canonical(base / req.path.substr(req.path.empty() ? 0 : 1));
  auto rel = file.lexically_relative(base);
  if (root.empty() || rel.empty() || *rel.begin() == ".." || !std::filesystem::is_regular_file(file)) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  // Shared, because the content providers below run after Handle has returned.
  auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (fault == Fault::WrongBody) {
    if (body->empty()) *body = "x";
    else (*body)[body->size() / 2] = static_cast<char>((*body)[body->size() / 2] ^ 0x5a);
  }
  if (fault == Fault::Stall) {
    res.set_content_provider(body->size(), "application/octet-stream",
                             [this, body, delay](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0 && !body->empty()) {
                                 sink.write(body->data(), 1);
                                 return true;
                               }
                               WaitOrStop(delay);
                               return false;  // closes the connection
                             });
    return;
  }
  // For 10 bytes the declared length is 5. The surplus goes out in the same call, since httplib
  // asks for no more once the declared length is written. Bodies under 2 bytes have no first half
  // and are answered normally.
  if (fault == Fault::ShortLength && body->size() >= 2) {
    size_t half = body->size() / 2;
    res.set_content_provider(half, "application/octet-stream",
                             [this, body, half](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(body->data(), half);
                               // The client has its whole declared body before the rest arrives.
                               WaitOrStop(50);
                               sink.write(body->data() + half, body->size() - half);
                               return true;
                             });
    return;
  }
  if (fault == Fault::DropMidFile) {
    size_t half = body->size() / 2;
    res.set_content_provider(body->size(), "application/octet-stream",
                             [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                               // httplib calls again with the offset advanced: of 10 bytes, 5 go
                               // out at offset 0, and the call at offset 5 ends the connection.
                               if (offset >= half) return false;  // closes the connection
                               sink.write(body->data() + offset, half - offset);
                               return true;
                             });
    return;
  }
  res.set_content(*body, "application/octet-stream");
}

}  // namespace testsupport
