/*
 * Gives the Lua scripts access to the platform layer. RegisterPlatformBindings is the entry: it
 * registers the bridge classes, BridgeControl, ThinkDataManager and the two HTTP post components
 * with a Lua state. BindBridgeOperations fills the shared IBridge class, so the three platform
 * bridges add just their own members. JSON results, such as that of FixLuaTableToDictionary, reach
 * the scripts through the Stack specialisation, which rebuilds them as Lua tables. Step and
 * address family arguments arrive as integers and are cast to their C++ enumerations here.
 */
#include "platform/PlatformBindings.h"

#include "engine/lua/Lua.h"
#include "engine/scene/Component.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/HttpPostWebRequest.h"
#include "platform/ThinkDataManager.h"
#include "platform/bridge/AndroidBrige.h"
#include "platform/bridge/BridgeControl.h"
#include "platform/bridge/IOSBrige.h"
#include "platform/bridge/WebGLBrige.h"

namespace engine::lua {
// Decoded JSON (the SDK's hash tables, analytics properties) reaches the scripts as tables.
template <>
struct Stack<nlohmann::ordered_json> {
  // Leaves exactly one value on the stack for any input, which the recursive calls and the rawset
  // and rawseti steps below count on. Nesting is built depth first: {"a":[1,2]} creates the outer
  // table, pushes the key a, builds the inner table above it and only then stores the pair.
  static void Push(lua_State* L, const nlohmann::ordered_json& v) {
    switch (v.type()) {
      case nlohmann::ordered_json::value_t::object: {
        // The sizes given to lua_createtable only reserve room: hash slots for an object, array
        // slots in the array case.
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (auto it = v.begin(); it != v.end(); ++it) {
          // Passing the length keeps a key with embedded zero bytes whole.
          lua_pushlstring(L, it.key().data(), it.key().size());
          Push(L, it.value());
          // With the table at -3, the key at -2 and the value at -1, rawset stores the pair and
          // pops both, so the table is on top again for the next member. A JSON null arrives as
          // nil, so its key is simply absent from the Lua table.
          lua_rawset(L, -3);
        }
        return;
      }
      case nlohmann::ordered_json::value_t::array: {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        // Lua arrays start at 1: the JSON array [5,6] becomes t[1] = 5 and t[2] = 6. A null
        // element still uses up its index and leaves a hole, so a script should not rely on the
        // length operator for such an array.
        int i = 1;
        for (const auto& e : v) {
          Push(L, e);
          lua_rawseti(L, -2, i++);
        }
        return;
      }
      case nlohmann::ordered_json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        lua_pushlstring(L, s.data(), s.size());
        return;
      }
      case nlohmann::ordered_json::value_t::boolean:
        lua_pushboolean(L, v.get<bool>());
        return;
      // All three number kinds are pushed as a double, which is exact for integers up to 2^53;
      // 9007199254740993 arrives as 9007199254740992.
      case nlohmann::ordered_json::value_t::number_integer:
      case nlohmann::ordered_json::value_t::number_unsigned:
      case nlohmann::ordered_json::value_t::number_float:
        lua_pushnumber(L, v.get<double>());
        return;
      default:
        // JSON null, and the binary and discarded kinds, become nil, so the one-value rule holds
        // here too.
        lua_pushnil(L);
    }
  }
  // No script value is ever recognised as this type: the specialisation only carries JSON towards
  // the scripts. Functions that take script data accept a LuaTable instead, as
  // SendThinkingAnalyticsEvent does.
  static bool Is(lua_State*, int) { return false; }
};
}  // namespace engine::lua

namespace {

using namespace PluginsBridge;
using engine::lua::Class;

// The operations every bridge has; `data`-only getters also take no argument.
using B = IBridge;
// Each lambda takes the bridge as IBridge&, so one set of entries serves whichever platform bridge
// the script holds. Params names the arguments of the Method directly before it; keep the two
// together and in argument order when adding an entry.
void BindBridgeOperations(Class<IBridge>& c) {
  c.Method("reDownLoadPack", [](B& b, const std::string& url) { b.reDownLoadPack(url); })
      .Params("url")
      .Method("setOnCallbackInfo", [](B& b, const std::string& o, const std::string& f) { b.setOnCallbackInfo(o, f); })
      .Params("objName", "funcName")
      .Method("init", [](B& b) { b.init(); })
      .Method("isInitSDK", [](B& b) { return b.isInitSDK(); })
      .Method("login", [](B& b, const std::string& d) { b.login(d); })
      .Params("data")
      .Method("logout", [](B& b, const std::string& d) { b.logout(d); })
      .Params("data")
      .Method("switchAccount", [](B& b, const std::string& d) { b.switchAccount(d); })
      .Params("data")
      .Method("exit", [](B& b, const std::string& d) { b.exit(d); })
      .Params("data")
      .Method("deal", [](B& b, const std::string& d) { b.deal(d); })
      .Params("data")
      .Method("share", [](B& b, const std::string& d) { b.share(d); })
      .Params("data")
      .Method("callOtherFunction", [](B& b, int t, const std::string& d) { b.callOtherFunction(t, d); })
      .Params("functionType", "data")
      .Method("submitExtendData", [](B& b, const std::string& d) { b.submitExtendData(d); })
      .Params("data")
      .Method("getValue", [](B& b, const std::string& k) { return b.getValue(k); })
      .Params("key")
      .Method("isFunctionSupported", [](B& b, int t) { return b.isFunctionSupported(t); })
      .Params("functionType")
      .Method("setConfigJson", [](B& b, const std::string& i) { b.setConfigJson(i); })
      .Params("info")
      .Method("getAppJsonInfo", [](B& b) { return b.getAppJsonInfo(); })
      .Method("getJsonConfig", [](B& b) { return b.getJsonConfig(); })
      .Method("callBack", [](B& b, const std::string& d) { b.callBack(d); })
      .Params("data")
      .Method("checkPermission", [](B& b, const std::string& p) { return b.checkPermission(p); })
      .Params("permission")
      .Method("applyPermission", [](B& b, const std::string& p) { b.applyPermission(p); })
      .Params("permission")
      .Method("quit", [](B& b, bool sdkQuit) { b.quit(sdkQuit); })
      .Params("sdkQuit")
      .Method("copyText", [](B& b, const std::string& s) { b.copyText(s); })
      .Params("copyStr")
      .Method("savePicture", [](B& b, const std::string& f, const std::string& s) { b.savePicture(f, s); })
      .Params("filePath", "saveStr")
      .Method("openGallery", [](B& b) { b.openGallery(); })
      .Method("takePhoto", [](B& b) { b.takePhoto(); })
      .Method("checkPermissionsRejectState", [](B& b, const std::string& p) { return b.checkPermissionsRejectState(p); })
      .Params("permission")
      .Method("getSdkVersion", [](B& b) { return b.getSdkVersion(); });
// Registers one getter twice under the same script name: without an argument it passes an empty
// string, with one it passes the script's text. The expansion relies on the local variable c and
// carries its own closing semicolon, which is why the uses below have none.
#define CLIENT_BIND_DATA_GETTER(name)                                          \
  c.Method(#name, [](B& b) { return b.name(std::string()); })                  \
      .Method(#name, [](B& b, const std::string& d) { return b.name(d); }) \
      .Params("data");
  CLIENT_BIND_DATA_GETTER(getAppInfo)
  CLIENT_BIND_DATA_GETTER(getConfig)
  CLIENT_BIND_DATA_GETTER(isLogined)
  CLIENT_BIND_DATA_GETTER(getUserID)
  CLIENT_BIND_DATA_GETTER(getSubChannel)
  CLIENT_BIND_DATA_GETTER(getMainChannel)
  CLIENT_BIND_DATA_GETTER(getAppID)
#undef CLIENT_BIND_DATA_GETTER
}

}  // namespace

void RegisterPlatformBindings(engine::lua::State& state) {
  {
    // IBridge comes first because the three bridge classes below are registered with it as their
    // base. The block ends the lifetime of c before they are declared.
    Class<IBridge> c(state, "PluginsBridge.IBridge");
    BindBridgeOperations(c);
  }
  // These two bridges add only configJson to what they share through IBridge.
  Class<AndroidBrige, IBridge>(state, "PluginsBridge.AndroidBrige").Field("configJson", &AndroidBrige::configJson);
  Class<IOSBrige, IBridge>(state, "PluginsBridge.IOSBrige").Field("configJson", &IOSBrige::configJson);
  {
    Class<WebGLBrige, IBridge> c(state, "PluginsBridge.WebGLBrige");
    // The WX_ constants are offered through getters that build a std::string from them, while
    // wechatPlatform and isIosFirstTouched are bound directly as static fields.
    c.Field("configJson", &WebGLBrige::configJson)
        .Method("setValue", &WebGLBrige::setValue)
        .Params("key", "value")
        .Method("IsIosFirstTouched", &WebGLBrige::IsIosFirstTouched)
        .Method("getAppTag", &WebGLBrige::getAppTag)
        .StaticProperty("WX_IOS", [] { return std::string(WebGLBrige::WX_IOS); })
        .StaticProperty("WX_ANDROID", [] { return std::string(WebGLBrige::WX_ANDROID); })
        .StaticProperty("WX_WINDOWS", [] { return std::string(WebGLBrige::WX_WINDOWS); })
        .StaticProperty("WX_MAC", [] { return std::string(WebGLBrige::WX_MAC); })
        .StaticProperty("WX_DEVTOOLS", [] { return std::string(WebGLBrige::WX_DEVTOOLS); })
        .StaticField("wechatPlatform", &WebGLBrige::wechatPlatform)
        .StaticField("isIosFirstTouched", &WebGLBrige::isIosFirstTouched);
  }

  // Instance is read through a getter at each access, so scripts see the current object, not the
  // one present at registration. The bridge property goes through sharedBridge(), whereas the C++
  // callers in PrintDotManager and PrintDotZWOG take the plain pointer of bridge().
  engine::lua::Class<BridgeControl, engine::Component>(state, "PluginsBridge.BridgeControl")
      .StaticProperty("Instance", [] { return BridgeControl::instance; })
      .Property("bridge", [](BridgeControl& c) { return c.sharedBridge(); })
      .Field("fromOpenType", &BridgeControl::fromOpenType)
      .Field("isInit", &BridgeControl::isInit, true)
      .Field("permissionDic", &BridgeControl::permissionDic, true)
      .Field("androidApkUrl", &BridgeControl::androidApkUrl)
      .Field("iosIpaUrl", &BridgeControl::iosIpaUrl)
      .Field("currentDownLoadPath", &BridgeControl::currentDownLoadPath)
      .Method("LoadGameJson", &BridgeControl::LoadGameJson)
      .Method("reDownLoadPack", &BridgeControl::reDownLoadPack)
      .Params("url")
      .Method("callBack", &BridgeControl::callBack)
      .Params("data")
      .Method("applyPermission", &BridgeControl::applyPermission)
      .Params("permission")
      .Method("OnRequestPermissionsSuccess", &BridgeControl::OnRequestPermissionsSuccess)
      .Params("permission")
      .Method("OnRequestPermissionsFailed", &BridgeControl::OnRequestPermissionsFailed)
      .Params("permission")
      .Method("CheckHasPermission", &BridgeControl::CheckHasPermission)
      .Params("permission")
      .Method("CheckPermissionsRejectState", &BridgeControl::CheckPermissionsRejectState)
      .Params("permission")
      .Method("GetSdkVersion", &BridgeControl::GetSdkVersion)
      .Method("Quit", &BridgeControl::Quit)
      .Params("sdkQuit")
      .Method("CopyText", &BridgeControl::CopyText)
      .Params("copyStr")
      .Method("OnGetPhoto", &BridgeControl::OnGetPhoto)
      .Params("fileName")
      .Method("OpenGallery", &BridgeControl::OpenGallery)
      .Params("fromType")
      .Method("TakePhoto", &BridgeControl::TakePhoto)
      .Params("fromType")
      .StaticMethod("OnIosPermissionsBack", &BridgeControl::OnIosPermissionsBack)
      .Params("success", "permission")
      .StaticMethod("OnIosPhotoPickBack", &BridgeControl::OnIosPhotoPickBack)
      .Params("success", "info", "isAlpha", "width", "height");

  // CreateInstrance is bound once per argument count, since a C++ default argument is not part of
  // a function pointer. GetDotName and GetDravikDotStep take the step as an integer; one that
  // matches no listed step is not rejected here but in the lookup, which logs an error and returns
  // a fixed text or 0.
  engine::lua::Class<ThinkDataManager>(state, "ThinkDataManager")
      .StaticField("isCreate", &ThinkDataManager::isCreate, true)
      .StaticMethod("CreateInstrance", [](const std::string& main) { ThinkDataManager::CreateInstrance(main); })
      .Params("mainChannel")
      .StaticMethod("CreateInstrance", [](const std::string& main, const std::string& sub) { ThinkDataManager::CreateInstrance(main, sub); })
      .Params("mainChannel", "subChannel")
      .StaticMethod("GetDotName", [](int step) { return ThinkDataManager::GetDotName(static_cast<EnumPrintDotType>(step)); })
      .Params("dotType")
      .StaticMethod("SendThinkingAnalyticsEvent", [](const std::string& name, bool flush) {
        // The form without data: the second script argument is the flush flag.
        ThinkDataManager::SendThinkingAnalyticsEvent(name, flush);
      })
      .Params("eventName", "needFlush")
      .StaticMethod("SendThinkingAnalyticsEvent", [](const std::string& name, const engine::lua::LuaTable& data, bool flush) {
        // The form with data: the table sits between name and flag and is converted to JSON inside
        // ThinkDataManager. The overload taking a Properties pointer is not offered to scripts.
        ThinkDataManager::SendThinkingAnalyticsEvent(name, data, flush);
      })
      .Params("eventName", "data", "needFlush")
      .StaticMethod("FixLuaTableToDictionary", &ThinkDataManager::FixLuaTableToDictionary)
      .Params("table")
      .StaticMethod("FixLuaTableToArray", &ThinkDataManager::FixLuaTableToArray)
      .Params("table")
      .StaticMethod("GetDeviceId", &ThinkDataManager::GetDeviceId)
      .StaticMethod("GetDravikDotStep", [](int step) { return ThinkDataManager::GetDravikDotStep(static_cast<EnumPrintDotType>(step)); })
      .Params("dotType")
      .StaticMethod("InitDravikDotStepDic", &ThinkDataManager::InitDravikDotStepDic);

  // CreatePost's result is wrapped in an engine::Ref before it goes to the script. GetIP is bound
  // twice, with and without the address family, in the same way as CreateInstrance above.
  engine::lua::Class<HttpPostDingDingRobot, engine::Component>(state, "HttpPostDingDingRobot")
      .StaticProperty("instance", [] { return HttpPostDingDingRobot::instance; })
      .StaticField("DingDingRobotURL", &HttpPostDingDingRobot::DingDingRobotURL)
      .StaticField("DingDingRobotErrorURL", &HttpPostDingDingRobot::DingDingRobotErrorURL)
      .StaticMethod("CreatePost", [] { return engine::Ref<HttpPostDingDingRobot>(HttpPostDingDingRobot::CreatePost()); })
      .Method("OnStart", &HttpPostDingDingRobot::OnStart)
      .Method("SendErrorReport", &HttpPostDingDingRobot::SendErrorReport)
      .Params("errorInfo")
      .Method("TestBug", &HttpPostDingDingRobot::TestBug)
      .Method("GetIP", [](HttpPostDingDingRobot& r) { return r.GetIP(); })
      .Method("GetIP", [](HttpPostDingDingRobot& r, int family) {
        // The integer is cast without a range check here, so the script has to pass a value of
        // ADDRESSFAM.
        return r.GetIP(static_cast<HttpPostDingDingRobot::ADDRESSFAM>(family));
      })
      .Params("family");

  // A script uses this in order: CreatePost, AddPOSTValue for each form field, then SendRequest
  // with the address and a callback. PrintDotZWOG follows the same path in C++ and calls Destroy
  // from its callback, since it makes one object per request.
  engine::lua::Class<HttpPostWebRequest, engine::Component>(state, "HttpPostWebRequest")
      .StaticMethod("CreatePost", [] { return engine::Ref<HttpPostWebRequest>(HttpPostWebRequest::CreatePost()); })
      .Method("AddPOSTValue", &HttpPostWebRequest::AddPOSTValue)
      .Params("key", "val")
      .Method("Clear", &HttpPostWebRequest::Clear)
      .Method("SendRequest", &HttpPostWebRequest::SendRequest)
      .Params("url", "callBack")
      .Method("Destroy", &HttpPostWebRequest::Destroy);
}
