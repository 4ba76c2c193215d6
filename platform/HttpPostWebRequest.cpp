/*
 * Posts collected text fields as a form and reports the outcome through a callback. SendRequest
 * hands its coroutine a copy of the fields gathered by AddPOSTValue, so later additions or Clear
 * do not touch a send under way. The coroutine tries again after an error and ends through
 * Complete, which marks the time a callback runs so that Destroy can choose between immediate and
 * deferred destruction.
 */
#include "platform/HttpPostWebRequest.h"

#include "engine/http/WebRequest.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/Transform.h"
#include "platform/bridge/BridgeControl.h"

bool HttpPostHandler::ValidateCertificate(const std::vector<uint8_t>&) const { return true; }

HttpPostWebRequest* HttpPostWebRequest::CreatePost() {
  engine::GameObject* obj = engine::GameObject::Create("HttpPostWebRequest");
  if (PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance()) {
    obj->transform()->SetParent(control->transform(), true);
  } else {
    obj->hideFlags = engine::HideFlags::HideAndDontSave;
    engine::DontDestroyOnLoad(obj);
  }
  return obj->AddComponent<HttpPostWebRequest>();
}

void HttpPostWebRequest::AddPOSTValue(const std::string& key, const std::string& val) {
  // A linear search replaces the value in place and so keeps the order: a=1, b=2, then a=3 leaves
  // a=3, b=2.
  for (auto& [k, v] : formDic)
    if (k == key) {
      v = val;
      return;
    }
  formDic.emplace_back(key, val);
}

void HttpPostWebRequest::Clear() { formDic.clear(); }

void HttpPostWebRequest::Destroy() {
  // From inside a completion the running send still holds the component: end of frame then.
  if (inCompletion_)
    engine::Destroy(gameObject());
  else
    engine::DestroyImmediate(gameObject());
}

void HttpPostWebRequest::Complete(const CallBack& callBack, bool ok, const std::string& answer) {
  if (!callBack) return;
  inCompletion_ = true;
  // The destructor lowers the flag even when the callback throws; otherwise later calls of Destroy
  // would stay deferred.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inCompletion_};
  callBack(ok, answer);
}

HttpPostWebRequest::Form HttpPostWebRequest::CreateByParam() const { return formDic; }

void HttpPostWebRequest::SendRequest(const std::string& url, CallBack callBack) {
  _callBack = callBack;
  _count = 0;
  auto send = std::make_shared<Send>();
  send->callBack = std::move(callBack);
  StartCoroutine(SendWebRequest(url, CreateByParam(), send));
}

engine::Task HttpPostWebRequest::SendWebRequest(std::string url, Form form, std::shared_ptr<Send> send) {
  for (;;) {
    engine::WebRequestPtr request = engine::WebRequest::PostForm(url, form);
    request->timeout = timeoutSeconds;
    engine::AsyncOperationPtr op = request->SendWebRequest();
    co_await op;
    if (!request->error().empty()) {
      engine::Debug::LogError(engine::StringUtil::Format("url : {0}, error info : {1}", url, request->error()));
      request->Dispose();
      // The count before this failure decides: 0 and 1 go round again, 2 gives up, so the third
      // failure completes the send with "nil".
      int taken = send->count++;
      _count = send->count;
      if (taken < 2) continue;
      Complete(send->callBack, false, "nil");
      co_return;
    }
    // The text is copied out before Dispose; a request without a download handler still succeeds,
    // with an empty answer.
    std::string answer = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
    request->Dispose();
    Complete(send->callBack, true, answer);
    co_return;
  }
}
