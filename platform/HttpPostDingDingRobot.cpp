/*
 * Posts logged errors to a chat robot's webhook. CreatePost makes the one reporter and OnStart
 * hooks it into the engine log; from then on an error goes through Logger to SendErrorReport,
 * which drops sound errors and recent repeats, adds a header about the device and player, and
 * starts SendReport as a coroutine. That coroutine picks the URL, posts and retries. OnDestroy
 * removes the hook.
 */
#include "platform/HttpPostDingDingRobot.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/lua/Lua.h"
#include "core/base/GameDataManager.h"
#include "core/base/GameSceneState.h"
#include "core/base/GameVars.h"
#include "core/base/LuaPort.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Md5.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/SystemInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "platform/bridge/BridgeControl.h"

std::string HttpPostDingDingRobot::DingDingRobotURL = CLIENT_DINGDING_ROBOT_URL;
std::string HttpPostDingDingRobot::DingDingRobotErrorURL = CLIENT_DINGDING_ROBOT_ERROR_URL;

using engine::Debug;

bool HttpPostDingDingRobot::IsHttpsUrl(const std::string& url) {
  return engine::StringUtil::ToLower(url.substr(0, 8)) == "https://" && url.size() > 8;
}

HttpPostDingDingRobot* HttpPostDingDingRobot::CreatePost() {
  if (instance) return instance.get();
  engine::GameObject* obj = engine::GameObject::Create("HttpPostWebRequest");
  if (PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance()) {
    obj->transform()->SetParent(control->transform(), true);
  } else {
    // Without the bridge object as parent, the reporter has to be kept across scene changes by
    // itself.
    obj->hideFlags = engine::HideFlags::HideAndDontSave;
    engine::DontDestroyOnLoad(obj);
  }
  HttpPostDingDingRobot* robot = obj->AddComponent<HttpPostDingDingRobot>();
  // Set before OnStart, because the log hook finds the reporter only through instance.
  instance = robot;
  robot->OnStart();
  return robot;
}

void HttpPostDingDingRobot::OnStart() {
  m_errorInfoList.clear();
  // A second OnStart replaces the hook; two hooks would hand each error to Logger twice.
  if (logId_) Debug::RemoveLogCallback(logId_);
  // Nothing captured, so the log's walk copies the hook as cheaply as an empty one; the hook
  // reaches the process's one reporter through instance, and tests the type before anything else.
  logId_ = Debug::AddLogCallback([](const std::string& msg, const std::string& stack, engine::LogType type) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    if (HttpPostDingDingRobot* self = instance.get()) self->Logger(msg, stack, type);
  });
}

void HttpPostDingDingRobot::Logger(const std::string& msg, const std::string& stackTrace, engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
  // An error logged while a report is being made is not reported again.
  if (inLogger_) return;
  inLogger_ = true;
  // Clears the flag on every way out, exceptions included; a flag left set would silence all later
  // reports.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inLogger_};
  // The stack is part of the text, so the same message raised from another place counts as a
  // different error.
  SendErrorReport(msg + stackTrace);
}

bool HttpPostDingDingRobot::CheckIsSoundErrorInfo(const std::string& errorInfo) const {
  size_t at = errorInfo.find("Sound");
  // A match at position 0 does not count: "LoadSound failed" is found at 4 and skipped, while a
  // text beginning with "Sound" is reported.
  return at != std::string::npos && at > 0;
}

// Remembers the digests of the last five different errors, the most recently seen at the back. A
// call also records the text, so asking twice gives false and then true. With A B C D E stored, B
// returns true and leaves A C D E B; a new F then pushes out A.
bool HttpPostDingDingRobot::CheckIsSameErrorInfo(const std::string& errorInfo) {
  auto digest = engine::Md5::Digest(errorInfo);
  std::string key = engine::StringUtil::Hex(digest.data(), digest.size(), true);
  if (m_errorInfoList.empty()) {
    m_errorInfoList.push_back(key);
    return false;
  }
  for (auto it = m_errorInfoList.begin(); it != m_errorInfoList.end(); ++it) {
    if (*it == key) {
      m_errorInfoList.erase(it);
      m_errorInfoList.push_back(key);
      return true;
    }
  }
  if (m_errorInfoList.size() >= 5) m_errorInfoList.erase(m_errorInfoList.begin());
  m_errorInfoList.push_back(key);
  return false;
}

std::string HttpPostDingDingRobot::BuildMessage(const std::string& header, const std::string& errorInfo) const {
  std::string content = engine::StringUtil::ReplaceAll("pelix_bug:" + header + "\n" + errorInfo, "\\", "//");
  nlohmann::ordered_json body = {{"msgtype", "text"}, {"text", {{"title", "pelix_bug"}, {"content", content}}}};
  // Log text may hold invalid UTF-8; the replace handler substitutes those bytes, where the
  // default one would throw.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpPostDingDingRobot::SendErrorReport(const std::string& errorInfo) {
  if (CheckIsSoundErrorInfo(errorInfo)) return;
  if (CheckIsSameErrorInfo(errorInfo)) return;
  // Stays "gm" when SDK login is off or there is no bridge object to ask.
  std::string channel = "gm";
  if (GameVars::isUseSdkLogin)
    if (PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance()) channel = control->getMainChannel();
  std::string resVersion = resVersionProvider ? resVersionProvider() : std::string();
  // Before login the device name identifies the sender; after login the account id takes its
  // place.
  std::string who = "] DName[" + engine::SystemInfo::deviceName();
  if (GameDataManager::Inst()->playerBaseData.isLoginIn) {
    uint32_t accountId = 0;
    // The script function may be absent or may throw; the report is then still sent, with id 0.
    if (engine::lua::LuaFunction fn = LuaPort::GetLuaFun("LuaPort_GetAccountId"); fn.IsAlive()) {
      try {
        accountId = static_cast<uint32_t>(fn.Invoke<int64_t>());
      } catch (const std::exception&) {
        accountId = 0;
      }
    }
    who = "] RoleId[" + std::to_string(accountId);
  }
  std::string header = "IP[" + GetIP() + "] System[" + engine::SystemInfo::operatingSystem() + who + "] Channel[" +
                       channel + "] ResVersion[" + resVersion + "]";
  StartCoroutine(SendReport(BuildMessage(header, errorInfo)));
}

// Takes the text by value, since the coroutine goes on after the caller's string is gone.
engine::Task HttpPostDingDingRobot::SendReport(std::string sendInfo) {
  // The first URL is used only when the player is logged in and the scene state is not busy;
  // otherwise the error URL is. A retry chooses again, so it may go to the other one.
  bool normal = GameDataManager::Inst()->playerBaseData.isLoginIn && !IGameSceneState::IsBusy();
  const std::string& url = normal ? DingDingRobotURL : DingDingRobotErrorURL;
  if (url.empty()) {
    // The flag limits this warning to the first report that finds no URL.
    if (!warnedNoUrl_) Debug::LogWarning("HttpPostDingDingRobot: no webhook URL is set; error reports are not posted");
    warnedNoUrl_ = true;
    co_return;
  }
  // The URL carries the robot's token and the report the device's data: https only. The URL
  // itself is not logged.
  if (!IsHttpsUrl(url)) {
    if (!warnedNotHttps_)
      Debug::LogWarning("HttpPostDingDingRobot: the webhook URL is not https; it is not used and error reports are not posted");
    warnedNotHttps_ = true;
    co_return;
  }
  engine::WebRequestPtr request =
      engine::WebRequest::Post(url, std::vector<uint8_t>(sendInfo.begin(), sendInfo.end()), "application/json");
  request->timeout = timeoutSeconds;
  engine::AsyncOperationPtr op = request->SendWebRequest();
  co_await op;
  if (!request->error().empty()) {
    // A warning, which the reporter does not hear: a failing webhook does not feed itself.
    Debug::LogWarning("HttpPostDingDingRobot: " + request->error());
    request->Dispose();
    // With _count at 0, a report sent alone is posted three times at most: the failures take 0 and
    // 1 and send again, and the third takes 2 and calls back with false.
    int taken = _count++;
    if (taken < 2) {
      co_await SendReport(std::move(sendInfo));
    } else if (_callBack) {
      _callBack(false, "nil");
    }
    co_return;
  }
  // The answer is copied out before Dispose, as the log line and the callback still need it.
  std::string answer = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
  request->Dispose();
  Debug::Log(engine::StringUtil::Format("Send Success : {0}", answer));
  if (_callBack) _callBack(true, answer);
}

// Throws std::out_of_range to the caller on purpose, since an empty vector has no element 1.
// Clearing the list first keeps an earlier run from marking the error as a repeat.
void HttpPostDingDingRobot::TestBug() {
  m_errorInfoList.clear();
  std::vector<int> none;
  (void)none.at(1);
}

void HttpPostDingDingRobot::TestReport() {
  m_errorInfoList.clear();
  try {
    std::vector<int> none;
    (void)none.at(1);
  } catch (const std::exception& e) {
    // Goes straight to the report, so this works without the log hook; the text is only what() and
    // has no stack.
    SendErrorReport(e.what());
  }
}

std::string HttpPostDingDingRobot::GetIP() { return GetIP(ADDRESSFAM::IPv4); }

std::string HttpPostDingDingRobot::GetIP(ADDRESSFAM family) {
  // An empty string means no address: either the system lacks IPv6 or, below, no interface has an
  // address of this family.
  if (family == ADDRESSFAM::IPv6 && !engine::SystemInfo::osSupportsIPv6()) return "";
  engine::AddressFamily want =
      family == ADDRESSFAM::IPv4 ? engine::AddressFamily::InterNetwork : engine::AddressFamily::InterNetworkV6;
  // Each match overwrites the one before, so with several interfaces the last address listed is
  // returned.
  std::string result;
  for (const auto& ni : engine::SystemInfo::networkInterfaces())
    for (const auto& a : ni.unicastAddresses)
      if (a.family == want) result = a.address;
  return result;
}

void HttpPostDingDingRobot::OnDestroy() {
  // An id of 0 means that no hook is installed, which makes a repeated call harmless.
  if (logId_) Debug::RemoveLogCallback(logId_);
  logId_ = 0;
  // A reporter that is no longer the registered one must not clear the entry of its successor.
  if (instance.get() == this) instance.reset();
}
