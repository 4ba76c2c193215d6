#pragma once
// The error reporter: one component per process that posts faults to the chat-robot webhook.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

class HttpPostDingDingRobot : public engine::Component {
 public:
  // The reporter, or none.
  static inline engine::Ref<HttpPostDingDingRobot> instance;

  // Returns the reporter, creating it first (the object "HttpPostWebRequest") when none exists.
  static HttpPostDingDingRobot* CreatePost();

  // Reports a text to the webhook (the posting itself comes with the platform integration).
  void SendErrorReport(const std::string& errorInfo);

  void OnStart();
  void OnDestroy() override;

  std::vector<std::string> m_errorInfoList;
};
