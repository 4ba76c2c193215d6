#pragma once
// The in-game viewer of error and exception entries: queued, and shown one at a time in the window
// "UI/ErrorLogWindow" of the built-in resources. It lives on the common persistent object. Nothing
// attaches LogHandler to the engine log; only its detachment at destruction is wired.
#include <deque>
#include <optional>
#include <string>

#include "engine/runtime/Debug.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

class LogWindow;

class LogManager : public engine::Component {
 public:
  struct LogInfo {
    std::string condition;
    std::string stackTrace;
    engine::LogType type = engine::LogType::Error;
  };

  std::deque<LogInfo> queueInfos;
  bool isHanding = false;
  std::string path = "UI/ErrorLogWindow";
  std::optional<std::string> curStr;
  // The subscription of LogHandler when something attached it (none by default).
  int logHandlerId = 0;

  void Awake() override {}
  void Start() override {}
  void OnDestroy() override;

  void LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  void ShowLog();
  void ShowNextLog();
  void Clear();

  // The LogManager of the common persistent object "GameVars_common"; null when none.
  static LogManager* Common();
};

// The error log window's component: its text and its three buttons.
class LogWindow : public engine::Component {
 public:
  LogWindow();
  // The engine text element of the window (the first one below it when not set).
  engine::Ref<engine::Text> text;
  void SetText(const std::string& value);
  const std::string& GetText() const;
  void OnClickClose();
  void OnClickClear();
  void OnClickClipboard();

  void Awake() override;

 private:
  std::string value_;
};

// The built-in window template "UI/ErrorLogWindow" (a text element and the close, clear and copy
// buttons), registered with the engine's resources.
void RegisterErrorLogWindowTemplate();
