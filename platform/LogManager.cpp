/*
 * Queues error and exception entries and shows them one window at a time. The flag isHanding is
 * the gate: LogHandler and ShowLog open a window only while it is false, ShowNextLog raises it,
 * and the window's close and clear buttons lower it. The window reaches the manager through
 * Common(), and UICamera::ignoreAllEvents is raised while a window is up.
 */
#include "platform/LogManager.h"

#include "engine/assets/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICamera.h"

namespace {
const char* TypeName(engine::LogType t) {
  switch (t) {
    case engine::LogType::Error:
      return "Error";
    case engine::LogType::Assert:
      return "Assert";
    case engine::LogType::Warning:
      return "Warning";
    case engine::LogType::Log:
      return "Log";
    case engine::LogType::Exception:
      return "Exception";
  }
  return "";
}
}  // namespace

void LogManager::OnDestroy() {
  if (logHandlerId) engine::Debug::RemoveLogCallback(logHandlerId);
  // Zero stands for no subscription, so a repeated call removes nothing twice.
  logHandlerId = 0;
}

void LogManager::LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
  // The entry is queued before the gate is tested, so one arriving while a window is open waits
  // for its turn.
  queueInfos.push_back({condition, stackTrace, type});
  if (!isHanding) ShowNextLog();
}

void LogManager::ShowLog() {
  if (!isHanding) ShowNextLog();
}

void LogManager::ShowNextLog() {
  curStr.reset();
  if (queueInfos.empty()) return;
  // Raised before the template is loaded and instantiated: an error logged by those steps and
  // heard by LogHandler is then only queued and does not re-enter this method.
  isHanding = true;
  LogInfo info = queueInfos.front();
  queueInfos.pop_front();
  std::shared_ptr<engine::Template> tmpl = engine::Resources::LoadTemplate(path);
  if (!tmpl) {
    // A packaged application always has the template; without it the entry is dropped.
    isHanding = false;
    return;
  }
  engine::GameObject* go = engine::Instantiate(*tmpl);
  engine::DontDestroyOnLoad(go);
  LogWindow* window = go->GetComponent<LogWindow>();
  engine::UICamera::ignoreAllEvents = true;
  if (window) window->SetText(std::string(TypeName(info.type)) + "\n\n" + info.condition + "\n\n" + info.stackTrace);
}

void LogManager::Clear() {
  queueInfos.clear();
  isHanding = false;
}

LogManager* LogManager::Common() {
  engine::GameObject* go = engine::GameObject::Find("GameVars_common", true);
  return go ? go->GetComponent<LogManager>() : nullptr;
}

LogWindow::LogWindow() {
  // These names must match the method names that the template's buttons carry; a rename has to be
  // made in both places.
  DeclareMessage("OnClickClose", [this](const std::any&) { OnClickClose(); });
  DeclareMessage("OnClickClear", [this](const std::any&) { OnClickClear(); });
  DeclareMessage("OnClickClipboard", [this](const std::any&) { OnClickClipboard(); });
}

void LogWindow::Awake() {
  // A text element set beforehand is kept; the search only fills an empty reference.
  if (!text)
    if (auto* t = gameObject()->GetComponentInChildren<engine::Text>(true)) text = engine::Ref<engine::Text>(t);
}

void LogWindow::SetText(const std::string& value) {
  // The copy lets GetText, and with it the clipboard button, work in a window without a text
  // element.
  value_ = value;
  if (text) text->text = value;
}

const std::string& LogWindow::GetText() const {
  if (text) return text->text;
  return value_;
}

void LogWindow::OnClickClose() {
  engine::Destroy(gameObject());
  // Events are released before the next entry is shown, because ShowNextLog raises the flag again
  // for its new window. In the other order that window would be up with the flag lowered.
  engine::UICamera::ignoreAllEvents = false;
  if (LogManager* m = LogManager::Common()) {
    m->isHanding = false;
    m->ShowNextLog();
  }
}

void LogWindow::OnClickClear() {
  engine::Destroy(gameObject());
  engine::UICamera::ignoreAllEvents = false;
  // Clear empties the queue and lowers isHanding, so waiting entries are dropped and the next
  // error opens a fresh window.
  if (LogManager* m = LogManager::Common()) m->Clear();
}

void LogWindow::OnClickClipboard() { engine::UICamera::SetClipboard(GetText()); }

void RegisterErrorLogWindowTemplate() {
  auto button = [](const char* name, const char* method) {
    // The reference "window" is the id of the root node below, which carries the LogWindow
    // component that receives the click.
    return nlohmann::json{{"name", name},
                          {"components", {{{"type", "Button"}, {"fields", {{"target", {{"$ref", "window"}}}, {"method", method}}}}}}};
  };
  nlohmann::json node = {
      {"name", "ErrorLogWindow"},
      {"id", "window"},
      {"components", {{{"type", "LogWindow"}}}},
      {"children",
       {{{"name", "Text"}, {"components", {{{"type", "Text"}, {"fields", {{"fontSize", 20}}}}}}},
        button("BtnClose", "OnClickClose"), button("BtnClear", "OnClickClear"),
        button("BtnCopy", "OnClickClipboard")}}};
  // The name must equal LogManager::path, or ShowNextLog finds no template.
  engine::Resources::RegisterBuiltinTemplate("UI/ErrorLogWindow", std::move(node));
}
