/*
 * Sends one start-up step as a form POST to the report address found in the SDK configuration.
 * PrintDot does the work in sequence: it checks that a bridge, SDK login and both information
 * tables are present, collects the form fields from them, and sends the request with a callback
 * that destroys the request object. Debug lines mark the progress, and those written through
 * PrintLog appear only while openLog is set.
 */
#include "platform/PrintDotZWOG.h"

#include <cmath>

#include "core/base/GameVersion.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "platform/HttpPostWebRequest.h"
#include "platform/ThinkDataManager.h"
#include "platform/bridge/BridgeControl.h"
#include "platform/bridge/BridgeShared.h"

namespace {

using PluginsBridge::JsonTable;


// A missing key yields "", so the form still carries that field, only empty.
std::string Field(const JsonTable& table, const char* key) {
  auto it = table.find(key);
  return it == table.end() ? std::string() : engine::JsonDecoder::TextOf(*it);
}

// Used for the log line alone; every platform other than the three named ones reads "LinuxPlayer".
std::string PlatformText() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
      return "Android";
    case engine::RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case engine::RuntimePlatform::WebGLPlayer:
      return "WebGLPlayer";
    default:
      return "LinuxPlayer";
  }
}

// The keys of a table, never its values (device and account data).
std::string Keys(const JsonTable& table) {
  // The comma goes in front of each key after the first: keys a and b give "{a,b}", an empty table
  // gives "{}".
  std::string out;
  for (auto it = table.begin(); it != table.end(); ++it) out += (out.empty() ? "" : ",") + it.key();
  return "{" + out + "}";
}

}  // namespace

void PrintDotZWOG::PrintLog(const std::string& text) {
  if (openLog) engine::Debug::Log(text);
}

// Truncation is toward zero: 12.9 becomes 12 and -1.5 becomes -1.
int64_t PrintDotZWOG::ConvertUnixTimeStamp(double time) { return static_cast<int64_t>(std::trunc(time)); }

JsonTable PrintDotZWOG::GetReportData(const std::string* extras_params) {
  JsonTable t = JsonTable::object();
  t["age"] = "0";
  t["extras_params"] = extras_params ? *extras_params : std::string("{}");
  return t;
}

void PrintDotZWOG::PrintDot(EnumPrintDotType dotType) {
  engine::Debug::Log("PrintDot");
  std::string upper;
  // std::toupper is undefined for negative char values. The cast matters because GetDotName's text
  // for an unknown step is not ASCII.
  for (char c : ThinkDataManager::GetDotName(dotType)) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  engine::Debug::Log("PrintDot : " + upper);
  engine::Debug::Log(PlatformText());
  PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance();
  if (!control) {
    PrintLog("PluginsBridge.BridgeControl.Instance is null");
    return;
  }
  PluginsBridge::IBridge* bridge = control->bridge();
  if (!bridge) {
    PrintLog("PluginsBridge.BridgeControl.Instance.bridge : is null");
    return;
  }
  // Tested here as well as in PrintDotManager, which looks at GameVars, so a direct call from
  // PrintZWOGDot is also stopped in builds without SDK login.
  if (!GameVersion::isUseSdkLogin) return;
  std::optional<JsonTable> appInfo = bridge->getAppJsonInfo();
  std::optional<JsonTable> configInfo = bridge->getJsonConfig();
  engine::Debug::Log(engine::StringUtil::Format("appInfo : {0}", appInfo ? Keys(*appInfo) : std::string("null")));
  engine::Debug::Log(engine::StringUtil::Format("configInfo : {0}", configInfo ? Keys(*configInfo) : std::string("null")));
  // Without both tables and the sdk_url key there is no address to report to, so the step is
  // dropped.
  if (!appInfo || !configInfo || !configInfo->contains("sdk_url")) return;
  std::string sdkUrl = Field(*configInfo, "sdk_url");
  // No separator is inserted, so sdk_url has to bring its own trailing slash if "dot" is to be a
  // path segment.
  std::string dotUrl = sdkUrl + "dot";
  engine::Debug::Log(engine::StringUtil::Format("sdkUrl : {0}", sdkUrl));
  engine::Debug::Log(engine::StringUtil::Format("dotUrl : {0}", dotUrl));
  int64_t time = ConvertUnixTimeStamp(static_cast<double>(engine::DateTime::UtcNowUnixSeconds()));
  engine::Debug::Log(engine::StringUtil::Format("time : {0}", time));

  // Created only after the last early return, so no request object is left behind unsent.
  HttpPostWebRequest* post = HttpPostWebRequest::CreatePost();
  engine::Debug::Log("appInfo[\"sdk_type\"]");
  post->AddPOSTValue("sdk_type", Field(*appInfo, "sdk_type"));
  // These keys have the same names in the app information and in the form.
  for (const char* key : {"platform", "system_version", "system_model", "system_brand", "phone_uuid", "app_name",
                          "app_package", "app_version", "sdk_version", "ad_tracking_id", "install_time"}) {
    PrintLog(std::string("appInfo[\"") + key + "\"]");
    post->AddPOSTValue(key, Field(*appInfo, key));
  }
  PrintLog("configInfo[\"app_id\"]");
  post->AddPOSTValue("app_id", Field(*configInfo, "app_id"));
  PrintLog("configInfo[\"main_channel\"]");
  post->AddPOSTValue("main_channel", Field(*configInfo, "main_channel"));
  PrintLog("configInfo[\"sub_channel\"]");
  post->AddPOSTValue("sub_channel", bridge->getSubChannel());
  PrintLog("[\"data_type\"]");
  // The step goes out as its enumeration number, not its name, so renumbering EnumPrintDotType
  // changes what is reported.
  post->AddPOSTValue("data_type", std::to_string(static_cast<int32_t>(dotType)));
  PrintLog("[\"time\"]");
  post->AddPOSTValue("time", std::to_string(time));
  // Sent as present but empty fields.
  for (const char* key : {"click_type", "user_name", "is_register", "user_id"}) {
    PrintLog(std::string("[\"") + key + "\"]");
    post->AddPOSTValue(key, "");
  }
  PrintLog("[\"Sending\"]");
  // The callback holds its own reference, which lets it reach the object once the request ends.
  // The outcome is logged and not retried.
  engine::Ref<HttpPostWebRequest> self(post);
  post->SendRequest(dotUrl, [self](bool ok, const std::string&) {
    engine::Debug::Log(engine::StringUtil::Format("isOk : {0}", ok));
    // One object per report: gone once its report is done.
    if (self) self->Destroy();
  });
}
