#pragma once
// HTTP(S) requests over libcurl's multi interface, pumped once per frame on the main thread
// (engine::FrameHooks). "file://" URLs and plain paths read local files the same way, so a local
// file counts as a download. Certificate and host-name checks are always on.
#include <cstdint>
#include <map>
#include <memory>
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

  // A file of trusted certificate authorities used instead of the system store (a setting;
  // tests point it at their own authority). Empty: the system store.
  static void SetCaFile(const std::string& path);
  static const std::string& caFile();
  // Requests not yet done, across the process.
  static size_t ActiveCount();
  // Closes the connections kept open for reuse (when no transfer runs).
  static void CloseIdleConnections();
  // Pumps the transfers once (the frame hook does this each frame).
  static void PollAll();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  void SetRequestHeader(const std::string& name, const std::string& value);
  // Time-out of the whole transfer in seconds; 0 for none.
  double timeout = 0;

  // The receiver; a buffer when none was set before sending.
  void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);
  DownloadHandler* downloadHandler() const { return handler_.get(); }
  template <class T>
  T* downloadHandlerAs() const {
    return dynamic_cast<T*>(handler_.get());
  }

  // Starts the transfer; it completes in a later frame. Returns the request as an operation.
  std::shared_ptr<WebRequest> SendWebRequest();
  bool isDone() const override { return done_; }
  float progress() const override { return downloadProgress(); }
  // 0 to 1: the share of the body received (0 while its length is unknown), 1 once done.
  float downloadProgress() const;
  uint64_t downloadedBytes() const { return received_; }
  // Empty on success, else why the request failed (a transfer error, an HTTP status of 400 or
  // above, a receiver failure, an abort).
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
  void Finish(Result r, const std::string& error);
  bool Deliver(const uint8_t* data, size_t size);

  std::string url_;
  std::string method_;
  std::vector<uint8_t> body_;
  std::vector<std::pair<std::string, std::string>> headersOut_;
  std::map<std::string, std::string> headersIn_;
  std::unique_ptr<DownloadHandler> handler_;
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  bool sent_ = false;
  bool done_ = false;
  bool local_ = false;
  std::string localPath_;
  Result result_ = Result::InProgress;
  std::string error_;
  std::string handlerError_;
  long status_ = 0;
  std::string statusLine_;
  char errbuf_[256] = {};
  uint64_t received_ = 0;
  int64_t expected_ = -1;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace engine
