#pragma once
// A loopback HTTP server for tests (cpp-httplib on 127.0.0.1, port 0): serves the files of a
// folder by path, counts requests, and injects faults per path: a connection dropped mid-file, a
// wrong body, a lying length, 404, 500, or a slow answer. With a certificate and key it serves HTTPS. POSTs go to
// the same faults and handlers (a path without a handler answers as for a GET).
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

struct HttpTls {
  std::string certFile;  // PEM chain
  std::string keyFile;   // PEM private key
};

class HttpServer {
 public:
  enum class Fault {
    None,
    DropMidFile,  // sends the headers and half the body, then closes the connection
    WrongBody,    // 200 with the right length but altered bytes
    NotFound,     // 404
    ServerError,  // 500
    Slow,         // waits slowDelayMs before answering normally
    Stall,        // sends the headers and the first byte, then nothing for slowDelayMs, then closes
    ShortLength,  // a lying length: 200 with a Content-Length of half the body, then the whole body,
                  // the second half a moment later, left in the kept-open connection
  };

  // Serves root (may be empty and set later). Starts at once on a free port.
  explicit HttpServer(std::string root = {});
  HttpServer(std::string root, const HttpTls& tls);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (https:// with TLS; host: another spelling of the address)
  std::string url(const std::string& host = "127.0.0.1") const;
  void SetRoot(const std::string& root);

  // A fault for requests of one path (without its query, such as "/ver/3/ABC.png"). times: how
  // many requests of that path get it before it answers normally again; -1 for every request.
  void SetFault(const std::string& path, Fault fault, int times = -1);
  // A fault for every path without a fault of its own.
  void SetDefaultFault(Fault fault);
  void ClearFaults();
  void SetSlowDelayMs(int ms);
  // Answers one path with a handler of the test's own.
  void SetHandler(const std::string& path, std::function<void(const httplib::Request&, httplib::Response&)> h);

  // Requests seen so far: path and query ("/a/b?ver=12").
  std::vector<std::string> Requests() const;
  int RequestCount(const std::string& path) const;
  void ResetRequests();

 private:
  void Start();
  void Handle(const httplib::Request& req, httplib::Response& res);
  Fault TakeFault(const std::string& path);
  bool WaitOrStop(int ms);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool secure_ = false;
  mutable std::mutex mu_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::string root_;
  struct FaultRule {
    Fault fault;
    int times;
  };
  std::map<std::string, FaultRule> faults_;
  Fault defaultFault_ = Fault::None;
  int slowDelayMs_ = 2000;
  std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> handlers_;
  std::vector<std::string> requests_;
};

}  // namespace testsupport
