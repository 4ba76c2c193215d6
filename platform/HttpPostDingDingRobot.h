#pragma once
// The error reporter: one component per process that posts faults to the chat-robot webhook as
// JSON text messages. It hears every error and exception entry of the engine log and takes direct
// reports; texts mentioning "Sound" after their first character and repeats of the last five
// reports are dropped. Each report carries a header naming the device, channel, resource version
// and player. A failed post is retried while fewer than two posts failed in the reporter's life.
// The webhook URLs are build settings, empty by default: with none set nothing is posted, nor with
// one that is not https (a warning says so).
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class HttpPostDingDingRobot : public engine::Component {
 public:
  enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };
  using CallBack = std::function<void(bool ok, const std::string& answer)>;

  // The reporter, or none.
  static inline engine::Ref<HttpPostDingDingRobot> instance;
  // Refused unless https (the configure step blanks another at build time; the reporter does
  // not post to one set at run time).
  static std::string DingDingRobotURL;
  // Used while the player is not logged in or the game scene is busy.
  static std::string DingDingRobotErrorURL;
  // The resource version of the update's records ("" when none); set by the start-up.
  static inline std::function<std::string()> resVersionProvider;
  // Lowered by tests; 10 s.
  static inline double timeoutSeconds = 10;

  int _count = 0;
  CallBack _callBack;
  std::string msgInfo = R"({"msgtype":"text","text":{"title":"pelix_bug", "content":"pelix_bug:{0}"}})";
  std::vector<std::string> m_errorInfoList;
  int m_soundErrorInfoCount = 0;
  int m_soundErrorInfoSendLimitCount = 100;

  // Returns the reporter, creating it first (the object "HttpPostWebRequest") when none exists.
  static HttpPostDingDingRobot* CreatePost();

  void SendErrorReport(const std::string& errorInfo);
  // Clears the recent reports and hears the engine log.
  void OnStart();
  void Logger(const std::string& msg, const std::string& stackTrace, engine::LogType type);
  engine::Task SendReport(std::string sendInfo);
  void TestBug();
  void TestReport();
  bool CheckIsSoundErrorInfo(const std::string& errorInfo) const;
  bool CheckIsSameErrorInfo(const std::string& errorInfo);
  std::string GetIP();
  std::string GetIP(ADDRESSFAM family);

  // The body posted for a report: the message template's JSON with the header, a line feed and
  // the text (each backslash as "//") as its content.
  std::string BuildMessage(const std::string& header, const std::string& errorInfo) const;
  // An https URL (scheme in any letter case) with something after the scheme.
  static bool IsHttpsUrl(const std::string& url);

  void OnDestroy() override;

 private:
  int logId_ = 0;
  bool warnedNoUrl_ = false;
  bool warnedNotHttps_ = false;
  bool inLogger_ = false;
};
