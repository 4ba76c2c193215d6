#pragma once
// A scene component that posts text fields as a URL-encoded form, with a 10 s time-out, at most
// three attempts one after the other and one completion per send. Every send carries its own
// request, attempt count and completion, so two sends at once each get theirs.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

// The certificate check of the helper's requests: the TLS layer's standard validation (trusted
// chain, validity period, host name), which the engine's HTTP client always applies.
class HttpPostHandler {
 public:
  // True: the engine's standard validation decides (there is no way to accept more).
  bool ValidateCertificate(const std::vector<uint8_t>& certificateData) const;
};

class HttpPostWebRequest : public engine::Component {
 public:
  using CallBack = std::function<void(bool ok, const std::string& answer)>;
  using Form = std::vector<std::pair<std::string, std::string>>;

  // A new object "HttpPostWebRequest" under the bridge control's object, or hidden and kept across
  // scene loads when there is none, with the component.
  static HttpPostWebRequest* CreatePost();

  // The fields in the order they were first added.
  Form formDic;
  // The completion and failed attempts of the latest send.
  CallBack _callBack;
  int _count = 0;

  void AddPOSTValue(const std::string& key, const std::string& val);
  void Clear();
  // Destroys the component's object at once.
  void Destroy();
  void SendRequest(const std::string& url, CallBack callBack);
  Form CreateByParam() const;

  // Lowered by tests; 10 s.
  static inline double timeoutSeconds = 10;

 private:
  struct Send {
    CallBack callBack;
    int count = 0;
  };
  engine::Task SendWebRequest(std::string url, Form form, std::shared_ptr<Send> send);
  void Complete(const CallBack& callBack, bool ok, const std::string& answer);
  bool inCompletion_ = false;
};
