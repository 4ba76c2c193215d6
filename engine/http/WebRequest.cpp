#include "engine/http/WebRequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/runtime/FrameHooks.h"

namespace engine {

struct WebRequestPump {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::shared_ptr<WebRequest>> running;
  std::vector<std::shared_ptr<WebRequest>> local;
  std::string caFile;

  static WebRequestPump& Get() {
    static WebRequestPump p;
    return p;
  }

  void EnsureStarted() {
    if (multi) return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    FrameHooks::Add([] { WebRequest::PollAll(); });
  }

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

  static size_t OnWrite(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* r = static_cast<WebRequest*>(userdata);
    size_t n = size * nmemb;
    return r->Deliver(reinterpret_cast<const uint8_t*>(ptr), n) ? n : 0;
  }

  static size_t OnHeader(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* r = static_cast<WebRequest*>(userdata);
    size_t n = size * nmemb;
    std::string line(ptr, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {  // a new response (also after a redirect)
      r->statusLine_ = line;
      r->headersIn_.clear();
      r->expected_ = -1;
    } else if (auto c = line.find(':'); c != std::string::npos) {
      std::string k = line.substr(0, c);
      for (auto& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      size_t b = c + 1;
      while (b < line.size() && line[b] == ' ') ++b;
      r->headersIn_[k] = line.substr(b);
      if (k == "content-length") {
        try {
          r->expected_ = std::stoll(line.substr(b));
        } catch (...) {
          r->expected_ = -1;
        }
      }
    }
    return n;
  }

  void Start(const std::shared_ptr<WebRequest>& r) {
    CURL* e = curl_easy_init();
    r->easy_ = e;
    curl_easy_setopt(e, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());
    if (r->timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r->timeout * 1000.0 + 0.5));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequestPump::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequestPump::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errbuf_);
    if (r->method_ == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(r->body_.data()));
    }
    curl_slist* list = nullptr;
    for (const auto& [k, v] : r->headersOut_) list = curl_slist_append(list, (k + ": " + v).c_str());
    if (list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    r->headerList_ = list;
    CURLMcode mc = curl_multi_add_handle(multi, e);
    if (mc != CURLM_OK) {
      Detach(r.get());
      r->Finish(WebRequest::Result::ConnectionError, curl_multi_strerror(mc));
      return;
    }
    running[e] = r;
  }

  void PollLocal() {
    auto batch = std::move(local);
    local.clear();
    for (auto& r : batch) {
      if (r->done_) continue;
      std::FILE* f = std::fopen(r->localPath_.c_str(), "rb");
      if (!f) {
        r->Finish(WebRequest::Result::ConnectionError,
                  "Cannot read file " + r->localPath_ + ": " + std::strerror(errno));
        continue;
      }
      if (std::fseek(f, 0, SEEK_END) == 0) {
        long sz = std::ftell(f);
        r->expected_ = sz < 0 ? -1 : sz;
        std::fseek(f, 0, SEEK_SET);
      }
      std::vector<uint8_t> buf(1 << 18);
      bool ok = true;
      bool readError = false;
      while (ok) {
        size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n > 0) ok = r->Deliver(buf.data(), n);
        if (n < buf.size()) {
          readError = std::ferror(f) != 0;
          break;
        }
      }
      std::fclose(f);
      if (readError) {
        r->Finish(WebRequest::Result::ConnectionError, "Cannot read file " + r->localPath_);
      } else if (!ok) {
        r->Finish(WebRequest::Result::DataProcessingError, r->handlerError_);
      } else {
        r->status_ = 200;
        r->Finish(WebRequest::Result::Success, {});
      }
    }
  }

  void PollCurl() {
    if (running.empty()) return;
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      CURL* e = m->easy_handle;
      CURLcode code = m->data.result;
      auto it = running.find(e);
      if (it == running.end()) continue;
      auto r = it->second;
      running.erase(it);
      long status = 0;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
      r->status_ = status;
      std::string detail = r->errbuf_;
      Detach(r.get());
      if (code == CURLE_OK) {
        if (status >= 400) {
          std::string line = r->statusLine_.empty() ? "HTTP " + std::to_string(status) : r->statusLine_;
          r->Finish(WebRequest::Result::ProtocolError, line);
        } else {
          r->Finish(WebRequest::Result::Success, {});
        }
      } else if (code == CURLE_WRITE_ERROR && !r->handlerError_.empty()) {
        r->Finish(WebRequest::Result::DataProcessingError, r->handlerError_);
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r->Finish(WebRequest::Result::ConnectionError, "Request timeout");
      } else {
        std::string msg = curl_easy_strerror(code);
        if (!detail.empty() && detail != msg) msg += ": " + detail;
        r->Finish(WebRequest::Result::ConnectionError, msg);
      }
    }
  }
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
  if (easy_ || headerList_) WebRequestPump::Get().Detach(this);
}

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
  std::string form;
  CURL* e = curl_easy_init();
  for (const auto& [k, v] : fields) {
    char* ek = curl_easy_escape(e, k.c_str(), static_cast<int>(k.size()));
    char* ev = curl_easy_escape(e, v.c_str(), static_cast<int>(v.size()));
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

size_t WebRequest::ActiveCount() {
  auto& p = WebRequestPump::Get();
  return p.running.size() + p.local.size();
}

void WebRequest::CloseIdleConnections() {
  auto& p = WebRequestPump::Get();
  if (!p.multi || !p.running.empty()) return;
  curl_multi_cleanup(p.multi);
  p.multi = curl_multi_init();
}

void WebRequest::PollAll() {
  auto& p = WebRequestPump::Get();
  p.PollLocal();
  p.PollCurl();
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  headersOut_.emplace_back(name, value);
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) { handler_ = std::move(handler); }

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
  auto self = shared_from_this();
  if (sent_) return self;
  sent_ = true;
  if (!handler_) handler_ = std::make_unique<DownloadHandlerBuffer>();
  auto& pump = WebRequestPump::Get();
  pump.EnsureStarted();
  if (url_.empty()) {
    Finish(Result::ConnectionError, "empty url");
    return self;
  }
  std::string err;
  if (!handler_->Open(err)) {
    Finish(Result::DataProcessingError, err);
    return self;
  }
  const std::string fileScheme = "file://";
  if (url_.compare(0, fileScheme.size(), fileScheme) == 0) {
    local_ = true;
    localPath_ = url_.substr(fileScheme.size());
  } else if (url_.find("://") == std::string::npos) {
    local_ = true;
    localPath_ = url_;
  }
  if (local_) {
    if (method_ != "GET") {
      Finish(Result::ConnectionError, "only GET reads local files");
      return self;
    }
    pump.local.push_back(self);
  } else {
    pump.Start(self);
  }
  return self;
}

bool WebRequest::Deliver(const uint8_t* data, size_t size) {
  if (!handler_) return true;
  received_ += size;
  return handler_->Receive(data, size, handlerError_);
}

float WebRequest::downloadProgress() const {
  if (done_) return 1.0f;
  if (expected_ <= 0) return 0.0f;
  double p = static_cast<double>(received_) / static_cast<double>(expected_);
  return static_cast<float>(p > 1.0 ? 1.0 : p);
}

void WebRequest::Finish(Result r, const std::string& error) {
  if (done_) return;
  done_ = true;
  result_ = r;
  error_ = error;
  if (r == Result::Success && error_.empty()) {
    if (handler_) handler_->Complete(true);
  } else if (handler_) {
    handler_->Complete(false);
  }
}

void WebRequest::Abort() {
  if (done_ || !sent_) {
    if (!sent_ && !done_) {
      done_ = true;
      result_ = Result::ConnectionError;
      error_ = "Request aborted";
    }
    return;
  }
  auto& pump = WebRequestPump::Get();
  auto self = shared_from_this();
  if (easy_) {
    pump.running.erase(static_cast<CURL*>(easy_));
    pump.Detach(this);
  }
  done_ = true;
  result_ = Result::ConnectionError;
  error_ = "Request aborted";
  if (handler_) handler_->Abort();
}

void WebRequest::Dispose() {
  if (sent_ && !done_) Abort();
  if (handler_) handler_->Dispose();
}

}  // namespace engine
