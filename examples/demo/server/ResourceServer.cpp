// demo_resource_server: the sample game's resource server on 127.0.0.1 (cpp-httplib). It serves
// the files of a folder by path (a query such as "?ver=12" is ignored), sending file bodies at a
// set rate, and can stop mid-transfer after a number of body bytes (for the tests of an
// interrupted update).
//   demo_resource_server --root DIR [--port N] [--port-file FILE] [--rate BYTES_PER_SECOND]
//                        [--stop-after BYTES]
// Exit codes: 0 after a stop (--stop-after or SIGTERM/SIGINT); 1 when it cannot listen; 2 for a
// bad command line.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The most that one call of the content provider sends. It is also the step of the pacing: at a
// rate of 16384 bytes per second a full chunk takes a slot of one second.
constexpr size_t kChunk = 16 * 1024;

// A signal handler gets no context argument, so the server is reachable through this global. It is
// set once main has built the server and cleared after listening ends.
httplib::Server* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->stop();
}

// The one mutex is shared by every call, so lines logged by requests running at the same time do
// not mix. std::endl flushes, which lets a program reading this output through a pipe see the line
// at once.
void Say(const std::string& line) {
  static std::mutex mu;
  std::lock_guard<std::mutex> lock(mu);
  std::cout << "resource server: " << line << std::endl;
}

// One pace for every transfer together: each chunk takes its slot of the rate.
class Pacer {
 public:
  explicit Pacer(double rate) : rate_(rate) {}
  // Reserves a slot for the bytes under the lock, then waits for the slot's end. A rate of 0 or
  // below returns before the division and means no limit.
  void Take(size_t bytes) {
    if (rate_ <= 0) return;
    std::chrono::steady_clock::time_point until;
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto now = std::chrono::steady_clock::now();
      // After an idle spell next_ lies in the past. Pulling it up to now keeps the unused time
      // from being paid out as a burst.
      if (next_ < now) next_ = now;
      // At 32768 bytes per second, two transfers asking for 16384 bytes at the same moment get
      // slots ending 0.5 and 1.0 seconds from now, so together they keep to the rate.
      next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bytes / rate_));
      until = next_;
    }
    // The sleep is outside the lock so that other transfers can queue their own slots meanwhile.
    std::this_thread::sleep_until(until);
  }

 private:
  double rate_;
  std::mutex mu_;
  std::chrono::steady_clock::time_point next_{};
};

// The file under root that a request path names, or empty when it names none (no "..", no
// absolute part, nothing outside root).
fs::path Resolve(const fs::path& root, const std::string& path) {
  std::string rel = path;
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  if (rel.empty()) return {};
  // Normalising folds inner steps, so "a/../b" becomes "b", while "a/../../b" becomes "../b" and
  // is refused by the loop below.
  fs::path p = fs::path(rel).lexically_normal();
  if (p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  fs::path full = root / p;
  std::error_code ec;
  // This follows symbolic links, so a link under root that leads elsewhere is judged by its
  // target. It also accepts a path that does not exist, which the regular-file test then turns
  // away.
  fs::path canon = fs::weakly_canonical(full, ec);
  if (ec) return {};
  // Compares whole path components, not characters: with root /srv/data, the path /srv/data2/x
  // does not match. Root must itself be canonical for this, which main sees to.
  auto r = canon.begin();
  for (auto it = root.begin(); it != root.end(); ++it, ++r)
    if (r == canon.end() || *r != *it) return {};
  if (!fs::is_regular_file(canon, ec)) return {};
  return canon;
}

std::vector<char> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

const char kUsage[] =
    "usage: demo_resource_server --root DIR [--port N] [--port-file FILE] [--rate BYTES_PER_SECOND]\n"
    "                            [--stop-after BYTES] [--help]\n"
    "\n"
    "The sample game's resource server on 127.0.0.1: serves the files of DIR by path (a query such\n"
    "as \"?ver=12\" is ignored) until SIGTERM or SIGINT.\n"
    "\n"
    "  --root DIR                 the folder to serve (required)\n"
    "  --port N                   the port to listen on (default 0: a free one)\n"
    "  --port-file FILE           write the port it listens on to FILE\n"
    "  --rate BYTES_PER_SECOND    send file bodies at this rate (default 0: no limit)\n"
    "  --stop-after BYTES         stop mid-transfer after this many body bytes\n"
    "  --help                     this text\n"
    "\n"
    "Exit codes: 0 after a stop (--stop-after or SIGTERM/SIGINT); 1 when it cannot listen; 2 a bad\n"
    "command line.\n";

int main(int argc, char** argv) {
  std::string rootArg;
  std::string portFile;
  int port = 0;
  double rate = 0;
  // A negative value means no limit; 0 stops at the first request for body bytes.
  long long stopAfter = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the current option and moves i onto it, so the loop does not read
    // it again as an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "demo_resource_server: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else if (a == "--root") rootArg = value();
      else if (a == "--port") port = std::stoi(value());
      else if (a == "--port-file") portFile = value();
      else if (a == "--rate") rate = std::stod(value());
      else if (a == "--stop-after") stopAfter = std::stoll(value());
      else {
        std::cerr << "demo_resource_server: unknown option " << a << "\n" << kUsage;
        return 2;
      }
    } catch (const std::exception&) {
      std::cerr << "demo_resource_server: " << a << " needs a number\n";
      return 2;
    }
  }
  // With an error code, is_directory reports a missing path as false instead of throwing.
  std::error_code ec;
  if (rootArg.empty() || !fs::is_directory(rootArg, ec)) {
    std::cerr << "demo_resource_server: --root needs a folder\n";
    return 2;
  }
  if (port < 0 || port > 65535) {
    std::cerr << "demo_resource_server: --port out of range\n";
    return 2;
  }
  const fs::path root = fs::canonical(rootArg);

  httplib::Server server;
  g_server = &server;
  // These are shared pointers because the content provider keeps its own copies and runs after the
  // request handler has returned.
  auto pacer = std::make_shared<Pacer>(rate);
  auto sent = std::make_shared<std::atomic<long long>>(0);
  auto stopping = std::make_shared<std::atomic<bool>>(false);
  std::thread stopper;
  std::mutex stopMu;

  // Called from inside a running transfer, so server.stop() gets a thread of its own rather than
  // running in the provider. The exchange lets the first caller through alone; assigning to
  // stopper a second time while it is joinable would terminate the program.
  auto stopNow = [&] {
    std::lock_guard<std::mutex> lock(stopMu);
    if (stopping->exchange(true)) return;
    Say("stopping mid-transfer after " + std::to_string(sent->load()) + " bytes");
    stopper = std::thread([&server] { server.stop(); });
  };

  server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    fs::path file = Resolve(root, req.path);
    if (file.empty()) {
      Say("404 " + req.path);
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    auto body = std::make_shared<std::vector<char>>(ReadAll(file));
    Say("200 " + req.path + (req.params.empty() ? "" : " (with a query)") + " " + std::to_string(body->size()) + " bytes");
    // httplib calls this repeatedly with a growing offset until the whole body is sent; returning
    // false breaks the transfer off. The captured body keeps the bytes alive until then.
    res.set_content_provider(
        body->size(), "application/octet-stream",
        [body, pacer, sent, stopping, stopAfter, &stopNow](size_t offset, size_t length, httplib::DataSink& sink) {
          if (stopping->load()) return false;
          // Without a stop limit, a 40000-byte file goes out as 16384, 16384 and 7232 bytes.
          size_t n = std::min({length, kChunk, body->size() - offset});
          if (stopAfter >= 0) {
            // With --stop-after 20000 and a larger file, the first call sends 16384 bytes, the
            // second is cut to 3616, and the third finds nothing left and stops the server.
            long long left = stopAfter - sent->load();
            if (left <= 0) {
              stopNow();
              return false;
            }
            n = std::min(n, static_cast<size_t>(left));
          }
          pacer->Take(n);
          if (!sink.write(body->data() + offset, n)) return false;
          // Counted after the write has succeeded, so a chunk the client did not take does not use
          // up the limit.
          sent->fetch_add(static_cast<long long>(n));
          return true;
        });
  });

  // Binding comes before listening so that the actual port is known for the output line and the
  // port file.
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    std::cerr << "demo_resource_server: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << "resource server: listening on 127.0.0.1:" << bound << std::endl;
  if (!portFile.empty()) {
    // Written under a temporary name and then renamed, so a program waiting for the port file does
    // not find it half written. The inner block closes the file before the rename.
    std::string tmp = portFile + ".tmp";
    {
      std::ofstream f(tmp, std::ios::trunc);
      f << bound << "\n";
    }
    fs::rename(tmp, portFile, ec);
    if (ec) {
      std::cerr << "demo_resource_server: cannot write " << portFile << "\n";
      return 1;
    }
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  // Blocks until stop() is called, by the signal handler or by the stopper thread.
  server.listen_after_bind();
  // The thread uses the server and must be joined before either is destroyed.
  if (stopper.joinable()) stopper.join();
  g_server = nullptr;
  Say("stopped");
  return 0;
}
