/*
 * Shows engine log output on the screen while a coroutine tries folder and request calls. Start
 * adds the log callback before it starts the coroutine, so Run's own messages are collected in
 * str, which OnGUI draws.
 */
#include "platform/examples/TestWrite.h"

#include <filesystem>
#include <stdexcept>

#include "engine/http/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/GUI.h"

using namespace engine;

void TestWrite::Start() {
  Ref<TestWrite> self(this);
  logId_ = Debug::AddLogCallback([self](const std::string& message, const std::string& stack, LogType) {
    // Checked for each message, so one that arrives after the component is gone is dropped.
    if (TestWrite* t = self.get()) t->str += message + "\n" + stack;
  });
  GUI::onGUI().Add(this, [this] { OnGUI(); });
  StartCoroutine(Run());
}

void TestWrite::OnDestroy() {
  if (logId_) Debug::RemoveLogCallback(logId_);
  logId_ = 0;
}

void TestWrite::OnGUI() {
  GUI::Label(Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, str);
}

Task TestWrite::Run() {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(Application::persistentDataPath()) / "LuaCode";
  std::error_code ec;
  // The error_code forms report a file error without throwing, so Run goes on to the request
  // either way.
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  const std::string streaming = Application::streamingAssetsPath();
  Debug::LogWarning("Done! " + streaming + "/Lua.txt");
  std::shared_ptr<WebRequest> request = WebRequest::Get(streaming + "/Lua.txt");
  request->SendWebRequest();
  co_await request;
  if (!request->error().empty()) throw std::runtime_error(request->error());
  Debug::LogWarning("Done! " + streaming + "\n" + Application::persistentDataPath());
}
