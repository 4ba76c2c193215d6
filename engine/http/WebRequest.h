#pragma once
// HTTP(S) requests over libcurl's multi interface, driven by the engine's HTTP thread, so a
// transfer runs at the network's speed whatever the frame rate. "file://" URLs and plain paths read
// local files the same way on the worker pool, so a local file counts as a download. Certificate
// and host-name checks are always on; a redirect goes to http or https only, and never from https
// down to http.
//
// Threads: a request is made, sent, read and aborted on the main thread. Its receiver belongs to
// the transfer's thread from SendWebRequest until the request is done (Receive and Complete run
// there, never at the same time as Abort); the main thread reads it, the response code and the
// headers once isDone(). A request turns done on the main thread only: at the frame start after
// its transfer ended (through MainThreadQueue; under the virtual clock a local file is done in the
// frame after it was sent), or at once on Abort. downloadProgress() and downloadedBytes() may be
// read at any time; a local file shows its bytes once done.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/http/DownloadHandler.h"
#include "engine/runtime/AsyncOperation.h"

namespace engine {

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  static std::shared_ptr<WebRequest> Get(const std::string& url);
  static std::shared_ptr<WebRequest> Post(const std::string& url, std::vector<uint8_t> body,
                                          const std::string& contentType);
  // A URL-encoded form of ordered fields.
  static std::shared_ptr<WebRequest> PostForm(const std::string& url,
                                              const std::vector<std::pair<std::string, std::string>>& fields);
  ~WebRequest() override;

  // A file of trusted certificate authorities used instead of the system store by requests sent
  // afterwards (a setting; tests point it at their own authority). Empty: the system store.
  static void SetCaFile(const std::string& path);
  static const std::string& caFile();
  // Requests sent and not yet done, across the process.
  static size_t ActiveCount();
  // Closes the connections kept open for reuse and stops the HTTP thread (when no request is
  // active; the next request starts it again).
  static void CloseIdleConnections();
  // Delivers the results that have arrived (the frame start does this; for code that drives
  // requests without frames).
  static void PollAll();
  // Aborts every active request and stops the HTTP thread (Application::Shutdown does this).
  static void Shutdown();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  void SetRequestHeader(const std::string& name, const std::string& value);
  // Time-out of the whole transfer in seconds; 0 for none.
  double timeout = 0;
  // A transfer slower than minSpeed bytes a second for this many seconds (receiving nothing
  // included) fails with "Request stalled: ..." (libcurl's low-speed limit); 0 for none. Starts as
  // the default below.
  double stallTimeout = defaultStallTimeout();
  // The floor speed in bytes a second over stallTimeout (at least 1). Starts as the default below.
  long minSpeed = defaultMinSpeed();
  // The stall window of requests made afterwards; starts as CLIENT_HTTP_STALL_SECONDS (30).
  static double defaultStallTimeout();
  static void SetDefaultStallTimeout(double seconds);
  // The floor speed of requests made afterwards; starts as CLIENT_HTTP_MIN_SPEED (bytes a second).
  static long defaultMinSpeed();
  static void SetDefaultMinSpeed(long bytesPerSecond);
  // The transfer takes a new connection and closes it when done, so nothing a peer left unread on
  // an earlier connection (the rest of a body longer than its declared length) reaches it.
  bool freshConnection = false;

  // The receiver; a buffer when none was set before sending. Not replaced while the request runs.
  void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);
  DownloadHandler* downloadHandler() const { return handler_.get(); }
  template <class T>
  T* downloadHandlerAs() const {
    return dynamic_cast<T*>(handler_.get());
  }

  // Starts the transfer; it completes in a later frame. Returns the request as an operation.
  std::shared_ptr<WebRequest> SendWebRequest();
  bool isDone() const override { return done_.load(std::memory_order_acquire); }
  float progress() const override { return downloadProgress(); }
  // 0 to 1: the share of the body received (0 while its length is unknown); 1 once done with
  // success. A failed request keeps the share it had received (0 for an unknown length), so a
  // failure never reads as finished.
  float downloadProgress() const;
  uint64_t downloadedBytes() const { return received_.load(std::memory_order_relaxed); }
  // Empty on success, else why the request failed (a transfer error, an HTTP status of 400 or
  // above, a receiver failure, an abort). It may quote the peer (a status line): its control
  // characters are escaped (EscapeControl), so it can go into a log line as it is.
  const std::string& error() const { return error_; }
  Result result() const { return result_; }
  long responseCode() const { return status_; }
  const std::map<std::string, std::string>& responseHeaders() const { return headersIn_; }

  // Stops the transfer at once: the request is done with the error "Request aborted" and a file
  // receiver removes its partial file.
  void Abort();
  // Aborts if running and drops the receiver (closing its file).
  void Dispose();

 private:
  WebRequest(std::string url, std::string method);
  friend struct WebRequestPump;
  friend struct LocalRead;
  // Main thread: the transfer's outcome arrived.
  void Finish(Result r, const std::string& error, long status);
  // The transfer's thread: a piece of the body, to the receiver (the lock is held).
  bool Deliver(const uint8_t* data, size_t size);

  std::string url_;
  std::string method_;
  std::vector<uint8_t> body_;
  std::vector<std::pair<std::string, std::string>> headersOut_;
  std::unique_ptr<DownloadHandler> handler_;
  bool sent_ = false;
  bool local_ = false;
  Result result_ = Result::InProgress;
  std::string error_;
  long status_ = 0;
  std::atomic<bool> done_{false};
  std::atomic<uint64_t> received_{0};
  std::atomic<int64_t> expected_{-1};

  // Shared with the transfer's thread. The lock is held while the receiver is used there and by
  // Abort, so an abort never meets a receiver at work.
  std::mutex transferMutex_;
  bool aborted_ = false;
  std::string handlerError_;

  // The transfer's thread only (the headers and status line are read on the main thread once done).
  std::string caFile_;
  long timeoutMs_ = 0;
  long stallSeconds_ = 0;
  long minSpeed_ = 1;
  bool freshConnect_ = false;
  std::map<std::string, std::string> headersIn_;
  std::string statusLine_;
  long lineStatus_ = 0;       // the status of statusLine_
  bool lengthOffered_ = false;  // the receiver was told the declared length of this response
  bool errorBody_ = false;  // the response has a status of 400 or above
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  char errbuf_[256] = {};
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace engine
