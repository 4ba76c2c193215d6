/*
 * Runs HTTP transfers on one libcurl thread and local file reads on workers, and brings each
 * outcome back to the main thread. SendWebRequest opens the receiver, copies the settings, then
 * hands the request to WebRequestPump or to a LocalRead. Body bytes reach the receiver through
 * Deliver on that thread, and Finish later publishes the result. Abort can overtake either path:
 * it marks the request under transferMutex_, and the transfer code checks that mark under the same
 * lock before it uses the receiver. Once a request is done, a late Finish changes nothing.
 */
#include "engine/http/WebRequest.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/runtime/Application.h"
#include "engine/runtime/EscapeControl.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/WorkerPool.h"

namespace engine {

namespace {

bool HasScheme(const std::string& url, const char* scheme) {
  size_t n = std::strlen(scheme);
  if (url.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

// Releases what a thread held of a request on the main thread: the last reference may go there.
void ReleaseOnMainThread(std::shared_ptr<WebRequest> a, std::shared_ptr<WebRequest> b = nullptr) {
  // The closure does nothing but own the references. It matters because ~WebRequest erases from
  // the active set, which has no lock and belongs to the main thread.
  MainThreadQueue::Post([a = std::move(a), b = std::move(b)] {});
}

}  // namespace

// The HTTP thread and its multi handle. The main thread hands it requests to start and requests
// to drop (aborted); the thread runs the transfers and posts each outcome through MainThreadQueue.
struct WebRequestPump {
  // Main thread.
  std::string caFile;
  // Non-owning. An entry goes in when a request is sent and comes out in Finish, Abort or the
  // destructor, whichever is first.
  std::unordered_set<WebRequest*> active;
  // Its joinable() doubles as the "pump is running" flag for EnsureStarted, Hand and Stop.
  std::thread thread;
  int shutdownStep = 0;

  // Shared. The multi handle lives from before the thread starts until after it ends.
  std::mutex mutex;
  // Both lists are filled by Hand and swapped out by Loop under the mutex; Stop empties them
  // without it, once the thread has been joined.
  std::vector<std::shared_ptr<WebRequest>> starts;
  std::vector<std::shared_ptr<WebRequest>> drops;
  bool stopping = false;
  CURLM* multi = nullptr;

  // The HTTP thread.
  std::unordered_map<CURL*, std::shared_ptr<WebRequest>> running;

  // Never destroyed: requests may outlive static objects. The thread ends at exit (ExitGuard).
  static WebRequestPump& Get() {
    static WebRequestPump* p = new WebRequestPump;
    return *p;
  }
  struct ExitGuard {
    ~ExitGuard() { Get().Stop(false); }
  };

  // PostForm may need libcurl before any transfer has started the pump, so both go through this
  // one-time set-up.
  static void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  void EnsureStarted() {
    if (thread.joinable()) return;
    GlobalInit();
    // Made after libcurl's and OpenSSL's set-up, so it ends the thread before their clean-up.
    static ExitGuard exitGuard;
    multi = curl_multi_init();
    // Stop leaves this flag true, so a restart must clear it before the new thread first looks at
    // it.
    stopping = false;
    thread = std::thread([this] { Loop(); });
    shutdownStep = Application::AddShutdownStep(Application::ShutdownStage::Threads, [] {
      WebRequest::Shutdown();
      MainThreadQueue::Discard();
    });
  }

  // With no thread running this does nothing. Stop relies on that: the aborts it makes after the
  // join come back here and must not queue anything.
  void Hand(std::shared_ptr<WebRequest> r, bool drop) {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      (drop ? drops : starts).push_back(std::move(r));
    }
    // The wake-up is remembered even if the thread is not yet inside curl_multi_poll, so a
    // hand-over just before the poll does not wait out its timeout.
    curl_multi_wakeup(multi);
  }

  // Main thread: ends the thread; what it still ran is aborted.
  void Stop(bool removeStep) {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    // After the join the main thread is the sole user of running, the easy handles and both lists.
    thread.join();
    // Owning references are gathered first, so the containers are already empty when Abort runs. A
    // request can appear twice, for example in running and in drops; its second Detach and Abort
    // find nothing left to do.
    std::vector<std::shared_ptr<WebRequest>> held;
    for (auto& [e, r] : running) held.push_back(std::move(r));
    running.clear();
    for (auto& r : starts) held.push_back(std::move(r));
    for (auto& r : drops) held.push_back(std::move(r));
    starts.clear();
    drops.clear();
    for (auto& r : held) {
      // The handle is released here because Abort can no longer pass it to the thread. It must
      // also leave the multi handle before curl_multi_cleanup below.
      Detach(r.get());
      r->Abort();
    }
    held.clear();
    curl_multi_cleanup(multi);
    multi = nullptr;
    if (removeStep) Application::RemoveShutdownStep(shutdownStep);
    shutdownStep = 0;
  }

  void Loop() {
    for (;;) {
      std::vector<std::shared_ptr<WebRequest>> starting, dropping;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) break;
        // Swapping keeps the lock short: the main thread never waits in Hand while transfers are
        // being set up or torn down.
        starting.swap(starts);
        dropping.swap(drops);
      }
      // Starts go before drops. A request sent and aborted within one pass is then either refused
      // by Start or already in running, where the drop finds it; in the other order it could start
      // after its drop was spent.
      for (auto& r : starting) Start(std::move(r));
      for (auto& r : dropping) {
        std::shared_ptr<WebRequest> held;
        // easy_ is null when the transfer has already ended or never started; the drop then only
        // gives back its reference.
        if (auto it = running.find(static_cast<CURL*>(r->easy_)); r->easy_ && it != running.end()) {
          held = std::move(it->second);
          running.erase(it);
        }
        Detach(r.get());
        ReleaseOnMainThread(std::move(r), std::move(held));
      }
      int still = 0;
      // Does not block: it moves whatever data is ready and returns, and finished transfers are
      // then collected from the message queue.
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        // The handle and code are passed by value because Done removes the handle from the multi,
        // which invalidates the message m points to.
        if (m->msg == CURLMSG_DONE) Done(m->easy_handle, m->data.result);
      }
      // Sleeps until a socket is ready, a wake-up arrives, libcurl's own timer is due or one
      // second has passed.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    OPENSSL_thread_stop();  // this thread's OpenSSL state
  }

  // Runs on the HTTP thread, or on the main thread after the join. The easy handle goes first,
  // since it still refers to the header list and to buffers inside the request. Nulling both
  // pointers makes a repeated call harmless.
  void Detach(WebRequest* r) {
    if (r->easy_) {
      CURL* e = static_cast<CURL*>(r->easy_);
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
      r->easy_ = nullptr;
    }
    if (r->headerList_) curl_slist_free_all(static_cast<curl_slist*>(r->headerList_));
    r->headerList_ = nullptr;
  }

  // Returning anything but n makes libcurl end the transfer with CURLE_WRITE_ERROR; both an abort
  // and a refusing receiver stop it this way.
  static size_t OnWrite(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* r = static_cast<WebRequest*>(userdata);
    size_t n = size * nmemb;
    std::lock_guard<std::mutex> lock(r->transferMutex_);
    if (r->aborted_) return 0;
    // An error page is no part of the body asked for: it does not count as received.
    if (!r->errorBody_) r->received_.fetch_add(n, std::memory_order_relaxed);
    // The bytes of an error page still go to the receiver, although they are left out of the
    // count.
    return r->Deliver(reinterpret_cast<const uint8_t*>(ptr), n) ? n : 0;
  }

  // libcurl calls this once for each header line, status lines and the closing blank line
  // included, and for every response in a redirect chain. What stays in the request therefore
  // describes the last response.
  static size_t OnHeader(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* r = static_cast<WebRequest*>(userdata);
    size_t n = size * nmemb;
    std::string line(ptr, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {  // a new response (also after a redirect)
      r->statusLine_ = line;
      // Without this reset, a Location or Content-Length from a redirect would leak into the
      // response that follows it.
      r->headersIn_.clear();
      r->expected_ = -1;
      r->lengthOffered_ = false;
      size_t sp = line.find(' ');
      // For "HTTP/1.1 404 Not Found" the first space is at index 8 and atol reads 404 from there;
      // a line with no space gives 0.
      r->lineStatus_ = sp != std::string::npos ? std::atol(line.c_str() + sp + 1) : 0;
      r->errorBody_ = r->lineStatus_ >= 400;
    } else if (line.empty()) {
      // The end of a response's headers. The receiver learns the length of a body it will get:
      // not that of an interim answer, a redirect that is followed or an error page.
      const long st = r->lineStatus_;
      const bool followed = st >= 300 && st < 400 && r->headersIn_.count("location");
      // A 200 or a 304 passes; a 100, a 302 with a Location header and a 404 do not. An undeclared
      // length is offered as -1.
      if (!r->lengthOffered_ && st >= 200 && st < 400 && !followed) {
        r->lengthOffered_ = true;
        std::lock_guard<std::mutex> lock(r->transferMutex_);
        if (r->aborted_) return 0;
        if (r->handler_ && !r->handler_->Expect(r->expected_.load(), r->handlerError_)) return 0;
      }
    } else if (auto c = line.find(':'); c != std::string::npos) {
      std::string k = line.substr(0, c);
      // Names are stored in lower case so that lookups such as "location" work however the server
      // spells them. A repeated header keeps its last value.
      for (auto& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      size_t b = c + 1;
      while (b < line.size() && line[b] == ' ') ++b;
      r->headersIn_[k] = line.substr(b);
      if (k == "content-length") {
        try {
          // stoll throws for text that is no number and for one too large for 64 bits; the length
          // then counts as unknown.
          r->expected_ = std::stoll(line.substr(b));
        } catch (...) {
          r->expected_ = -1;
        }
      }
    }
    return n;
  }

  // Ends a transfer on this thread: the receiver completes here, the outcome goes to the main thread.
  static void Complete(std::shared_ptr<WebRequest> r, WebRequest::Result result, std::string error, long status) {
    {
      // The receiver has the last word: a transfer that succeeded becomes DataProcessingError if
      // Complete cannot keep the body. A transfer that already failed keeps its own error,
      // whatever the receiver returns.
      std::lock_guard<std::mutex> lock(r->transferMutex_);
      if (!r->aborted_ && r->handler_) {
        std::string why;
        bool ok = result == WebRequest::Result::Success;
        if (!r->handler_->Complete(ok, why) && ok) {
          result = WebRequest::Result::DataProcessingError;
          error = why.empty() ? "the receiver could not keep the body" : why;
        }
      }
    }
    // The closure carries the owning reference, so the request stays alive until Finish has run,
    // even if its user has let go of it.
    MainThreadQueue::Post([r = std::move(r), result, error = std::move(error), status] { r->Finish(result, error, status); });
  }

  void Start(std::shared_ptr<WebRequest> r) {
    bool aborted;
    {
      std::lock_guard<std::mutex> lock(r->transferMutex_);
      // The abort may have come while the request waited in starts; it is already done then, and
      // no connection should be opened for it.
      aborted = r->aborted_;
    }
    if (aborted) return ReleaseOnMainThread(std::move(r));
    CURL* e = curl_easy_init();
    if (!e) return Complete(std::move(r), WebRequest::Result::ConnectionError, "cannot start a transfer", 0);
    r->easy_ = e;
    curl_easy_setopt(e, CURLOPT_URL, r->url_.c_str());
    // Keeps libcurl from using signals, which act on the whole process and do not mix with
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay on HTTP; one from https goes to https only.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, HasScheme(r->url_, "https://") ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r->caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r->caFile_.c_str());
    if (r->timeoutMs_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r->timeoutMs_);
    if (r->freshConnect_) {
      curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    if (r->stallSeconds_ > 0) {
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, r->minSpeed_);
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, r->stallSeconds_);
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequestPump::OnWrite);
    // libcurl keeps plain pointers to the request here, as it does for the header and error
    // buffers below. They stay valid because running owns the request until Detach has freed the
    // handle.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequestPump::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errbuf_);
    if (r->method_ == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // The explicit size lets a body contain zero bytes. libcurl does not copy the data given to
      // POSTFIELDS, so body_ must not change while the transfer runs.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(r->body_.data()));
    }
    curl_slist* list = nullptr;
    for (const auto& [k, v] : r->headersOut_) list = curl_slist_append(list, (k + ": " + v).c_str());
    if (list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    r->headerList_ = list;
    CURLMcode mc = curl_multi_add_handle(multi, e);
    if (mc != CURLM_OK) {
      // The request is not in running yet, so Done will never see it; its handle and header list
      // are freed here.
      Detach(r.get());
      return Complete(std::move(r), WebRequest::Result::ConnectionError, curl_multi_strerror(mc), 0);
    }
    running[e] = std::move(r);
  }

  void Done(CURL* e, CURLcode code) {
    auto it = running.find(e);
    if (it == running.end()) return;
    // Ownership moves to this function first, so the request outlives its removal from the map.
    std::shared_ptr<WebRequest> r = std::move(it->second);
    running.erase(it);
    long status = 0;
    // The status must be read before Detach frees the handle.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    std::string detail = r->errbuf_;
    Detach(r.get());
    std::string handlerError;
    {
      std::lock_guard<std::mutex> lock(r->transferMutex_);
      handlerError = r->handlerError_;
    }
    using R = WebRequest::Result;
    if (code == CURLE_OK) {
      // libcurl calls an exchange successful whatever its status, so a complete 404 response
      // arrives here as CURLE_OK and is turned into ProtocolError.
      if (status >= 400) {
        // The server's own status line is preferred; without one, a status of 503 reads "HTTP
        // 503".
        std::string line = r->statusLine_.empty() ? "HTTP " + std::to_string(status) : r->statusLine_;
        return Complete(std::move(r), R::ProtocolError, line, status);
      }
      return Complete(std::move(r), R::Success, {}, status);
    }
    if (code == CURLE_WRITE_ERROR && !handlerError.empty()) {
      // An error page its receiver would not take is still the error its status says.
      if (r->errorBody_ && status >= 400)
        return Complete(std::move(r), R::ProtocolError, r->statusLine_.empty() ? "HTTP " + std::to_string(status) : r->statusLine_, status);
      return Complete(std::move(r), R::DataProcessingError, handlerError, status);
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
      // The low-speed limit ends a transfer with the same code as the time-out; its text says which.
      if (r->stallSeconds_ > 0 && detail.find("too slow") != std::string::npos)
        return Complete(std::move(r), R::ConnectionError,
                        "Request stalled: less than " + std::to_string(r->minSpeed_) + " bytes/s for " +
                            std::to_string(r->stallSeconds_) + " s",
                        status);
      return Complete(std::move(r), R::ConnectionError, "Request timeout", status);
    }
    std::string msg = curl_easy_strerror(code);
    // The error buffer often adds detail, such as the host that failed; it is skipped when it only
    // repeats the general text.
    if (!detail.empty() && detail != msg) msg += ": " + detail;
    Complete(std::move(r), R::ConnectionError, msg, status);
  }
};

// A local file read on a worker: the bytes go to the receiver there; the request learns its size
// and outcome on the main thread when it is done, so what a frame sees does not depend on the disk.
struct LocalRead {
  WebRequest::Result result = WebRequest::Result::Success;
  std::string error;
  uint64_t received = 0;
  int64_t expected = -1;

  void Run(WebRequest& r, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(r, WebRequest::Result::ConnectionError, "Cannot read file " + path + ": " + std::strerror(errno));
    if (std::fseek(f, 0, SEEK_END) == 0) {
      long sz = std::ftell(f);
      // -1 stands for an unknown length, as with a server that declares none; it also stays when
      // the seek fails.
      expected = sz < 0 ? -1 : sz;
      std::fseek(f, 0, SEEK_SET);
    }
    {
      // The receiver learns the file's length before its first byte, as from a server.
      std::lock_guard<std::mutex> lock(r.transferMutex_);
      if (r.aborted_) {
        std::fclose(f);
        return;
      }
      std::string why;
      if (r.handler_ && !r.handler_->Expect(expected, why)) {
        std::fclose(f);
        result = WebRequest::Result::DataProcessingError;
        error = why;
        std::string ignored;
        r.handler_->Complete(false, ignored);
        return;
      }
    }
    // Page-aligned: the kernel copies into a buffer off a cache-line boundary at half the speed.
    constexpr size_t kBuf = 1 << 18;
    // Each worker thread keeps its own buffer from one read to the next. aligned_alloc wants a
    // size that is a multiple of the alignment: 262144 is 64 times 4096.
    static thread_local std::unique_ptr<uint8_t, void (*)(void*)> buf(
        static_cast<uint8_t*>(std::aligned_alloc(4096, kBuf)), &std::free);
    if (!buf) {
      std::fclose(f);
      return Fail(r, WebRequest::Result::ConnectionError, "Cannot read file " + path + ": out of memory");
    }
    bool ok = true, readError = false, aborted = false;
    while (ok) {
      size_t n = std::fread(buf.get(), 1, kBuf, f);
      if (n > 0) {
        // The lock is taken for each piece and not during the disk read, so Abort waits for one
        // Receive at most.
        std::lock_guard<std::mutex> lock(r.transferMutex_);
        aborted = r.aborted_;
        if (aborted) break;
        ok = r.Deliver(buf.get(), n);
        received += n;
      }
      // A short count means end of file or an error, and ferror tells which. A file of exactly
      // 262144 bytes takes a second read that returns 0.
      if (n < kBuf) {
        readError = std::ferror(f) != 0;
        break;
      }
    }
    std::fclose(f);
    if (aborted) return;
    if (readError) return Fail(r, WebRequest::Result::ConnectionError, "Cannot read file " + path);
    std::lock_guard<std::mutex> lock(r.transferMutex_);
    // An abort can still arrive between the last piece and this point; the receiver must then not
    // be completed after its Abort.
    if (r.aborted_) return;
    if (!ok) {
      result = WebRequest::Result::DataProcessingError;
      error = r.handlerError_;
      std::string ignored;
      if (r.handler_) r.handler_->Complete(false, ignored);
      return;
    }
    std::string why;
    if (r.handler_ && !r.handler_->Complete(true, why)) {
      result = WebRequest::Result::DataProcessingError;
      error = why.empty() ? "the receiver could not keep the body" : why;
    }
  }

  // Tells the receiver that no usable body is coming, unless an abort has already done so. It
  // takes transferMutex_ itself, so a caller must not hold it.
  void Fail(WebRequest& r, WebRequest::Result res, std::string why) {
    result = res;
    error = std::move(why);
    std::lock_guard<std::mutex> lock(r.transferMutex_);
    std::string ignored;
    if (!r.aborted_ && r.handler_) r.handler_->Complete(false, ignored);
  }
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

// Covers a request that goes away while still listed; for one that is already done, the erase
// finds nothing.
WebRequest::~WebRequest() { WebRequestPump::Get().active.erase(this); }

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  return std::shared_ptr<WebRequest>(new WebRequest(url, "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::vector<uint8_t> body,
                                             const std::string& contentType) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(url, "POST"));
  r->body_ = std::move(body);
  if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(const std::string& url,
                                                 const std::vector<std::pair<std::string, std::string>>& fields) {
  WebRequestPump::GlobalInit();
  std::string form;
  CURL* e = curl_easy_init();
  for (const auto& [k, v] : fields) {
    char* ek = curl_easy_escape(e, k.c_str(), static_cast<int>(k.size()));
    char* ev = curl_easy_escape(e, v.c_str(), static_cast<int>(v.size()));
    // Pairs are joined in the given order: {"a b", "1"} and {"c", "2&3"} become "a%20b=1&c=2%263".
    if (!form.empty()) form += '&';
    form += std::string(ek ? ek : "") + "=" + (ev ? ev : "");
    curl_free(ek);
    curl_free(ev);
  }
  curl_easy_cleanup(e);
  return Post(url, std::vector<uint8_t>(form.begin(), form.end()), "application/x-www-form-urlencoded");
}

void WebRequest::SetCaFile(const std::string& path) { WebRequestPump::Get().caFile = path; }
const std::string& WebRequest::caFile() { return WebRequestPump::Get().caFile; }

size_t WebRequest::ActiveCount() { return WebRequestPump::Get().active.size(); }

void WebRequest::CloseIdleConnections() {
  auto& p = WebRequestPump::Get();
  // Local reads count as active too, so a file being read also keeps the connections open.
  if (p.active.empty()) p.Stop(true);
}

void WebRequest::PollAll() { MainThreadQueue::Drain(); }

void WebRequest::Shutdown() {
  auto& p = WebRequestPump::Get();
  p.Stop(true);
  // Requests whose outcome waits in the hand-over queue, or whose local file is being read.
  std::vector<WebRequest*> left(p.active.begin(), p.active.end());
  // Works on a copy because Abort erases from active, which would invalidate an iterator over it.
  for (WebRequest* r : left) r->Abort();
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (sent_) return;
  headersOut_.emplace_back(name, value);
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
  // While a transfer runs, its thread may be inside the current receiver, so replacing it would
  // free an object in use.
  if (sent_ && !isDone()) return;
  handler_ = std::move(handler);
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
  auto self = shared_from_this();
  if (sent_) return self;
  sent_ = true;
  if (!handler_) handler_ = std::make_unique<DownloadHandlerBuffer>();
  // For failures found before anything is handed over: the request is done when SendWebRequest
  // returns and never enters the active set. The result is written before done_, as readers check
  // done_ first.
  auto failNow = [&](Result r, const std::string& why) {
    std::string ignored;
    handler_->Complete(false, ignored);
    result_ = r;
    error_ = why;
    done_ = true;
    return self;
  };
  if (url_.empty()) return failNow(Result::ConnectionError, "empty url");
  std::string err;
  if (!handler_->Open(err)) return failNow(Result::DataProcessingError, err);
  std::string localPath;
  bool local = false;
  if (HasScheme(url_, "file://")) {
    local = true;
    localPath = url_.substr(7);
  } else if (url_.find("://") == std::string::npos) {
    local = true;
    localPath = url_;
  }
  if (local && method_ != "GET") return failNow(Result::ConnectionError, "only GET reads local files");
  auto& pump = WebRequestPump::Get();
  pump.active.insert(this);
  // Abort reads this to decide whether the HTTP thread has a transfer to drop.
  local_ = local;
  if (local) {
    auto read = std::make_shared<LocalRead>();
    WorkerPool::Run([self, read, localPath] { read->Run(*self, localPath); },
                    [self, read] {
                      // Abort may have finished the request while the file was being read; its
                      // counters are then left as they were.
                      if (self->isDone()) return;
                      self->expected_ = read->expected;
                      self->received_ = read->received;
                      // A file has no HTTP status, so success is reported as 200, which lets
                      // callers check it like a download.
                      self->Finish(read->result, read->error, read->result == Result::Success ? 200 : 0);
                    });
    return self;
  }
  // The settings are copied on the main thread before the hand-over. The HTTP thread reads only
  // these copies, so later changes to the public fields or the CA file do not reach a running
  // transfer.
  caFile_ = pump.caFile;
  // Rounded to the nearest millisecond: 2.5 s becomes 2500.
  timeoutMs_ = timeout > 0 ? static_cast<long>(timeout * 1000.0 + 0.5) : 0;
  // libcurl takes whole seconds here and reads 0 as "no limit", so a short window such as 0.3 is
  // raised to 1; 2.6 becomes 3.
  stallSeconds_ = stallTimeout > 0 ? std::max(1L, static_cast<long>(stallTimeout + 0.5)) : 0;
  minSpeed_ = std::max(1L, minSpeed);
  freshConnect_ = freshConnection;
  pump.EnsureStarted();
  pump.Hand(self, false);
  return self;
}

// The caller must hold transferMutex_. A refusal leaves its reason in handlerError_, which Done or
// LocalRead::Run later turns into the request's error.
bool WebRequest::Deliver(const uint8_t* data, size_t size) {
  return !handler_ || handler_->Receive(data, size, handlerError_);
}

double& DefaultStall() {
  // Initialised on first use, so a request built during static initialisation still gets the right
  // default. The reference serves both the getter and the setter.
  static double seconds = CLIENT_HTTP_STALL_SECONDS;
  return seconds;
}
double WebRequest::defaultStallTimeout() { return DefaultStall(); }
void WebRequest::SetDefaultStallTimeout(double seconds) { DefaultStall() = seconds; }

long& DefaultMinSpeed() {
  static long bytesPerSecond = CLIENT_HTTP_MIN_SPEED;
  return bytesPerSecond;
}
long WebRequest::defaultMinSpeed() { return DefaultMinSpeed(); }
void WebRequest::SetDefaultMinSpeed(long bytesPerSecond) { DefaultMinSpeed() = bytesPerSecond; }

float WebRequest::downloadProgress() const {
  if (isDone() && result_ == Result::Success) return 1.0f;
  int64_t expected = expected_.load(std::memory_order_relaxed);
  // Covers an unknown length (-1) and an empty body (0), which would otherwise divide by zero.
  if (expected <= 0) return 0.0f;
  double p = static_cast<double>(downloadedBytes()) / static_cast<double>(expected);
  // 50 of 200 bytes gives 0.25; a body longer than declared is held at 1.
  return static_cast<float>(p > 1.0 ? 1.0 : p);
}

void WebRequest::Finish(Result r, const std::string& error, long status) {
  // Abort may have ended the request while this outcome waited in the queue; its result stands.
  if (isDone()) return;
  result_ = r;
  error_ = EscapeControl(error);
  status_ = status;
  // The release store comes last and pairs with the acquire in isDone(), so whoever sees the
  // request done also sees its result, error and status.
  done_.store(true, std::memory_order_release);
  WebRequestPump::Get().active.erase(this);
}

void WebRequest::Abort() {
  if (isDone()) return;
  result_ = Result::ConnectionError;
  error_ = "Request aborted";
  if (!sent_) {
    done_ = true;
    return;
  }
  {
    // Waits for a receiver call in progress. After this block the transfer's thread finds aborted_
    // set and leaves the receiver alone.
    std::lock_guard<std::mutex> lock(transferMutex_);
    aborted_ = true;
    if (handler_) handler_->Abort();
  }
  done_.store(true, std::memory_order_release);
  auto& pump = WebRequestPump::Get();
  pump.active.erase(this);
  // The HTTP thread drops the transfer at once; a local read stops at its next piece.
  if (!local_) pump.Hand(shared_from_this(), true);
}

void WebRequest::Dispose() {
  // The abort comes first so that the transfer's thread is finished with the receiver before it is
  // disposed of.
  if (sent_ && !isDone()) Abort();
  if (handler_) handler_->Dispose();
}

}  // namespace engine
