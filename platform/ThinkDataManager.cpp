/*
 * Connects the game to the analytics SDK and turns Lua tables into the JSON properties it takes.
 * CreateInstrance has to run first: until isCreate is set, the send methods only log a warning and
 * drop the event. Event data from scripts passes through FromTable and ConvertTable, which walk
 * the Lua stack recursively. Step names and step numbers both derive from the Members list and are
 * cached in static maps on first use.
 */
#include "platform/ThinkDataManager.h"

#include <set>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaConvert.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/SystemInfo.h"
#include "platform/OrbixThinkDataDynamicProp.h"

namespace {

using Properties = ThinkDataManager::Properties;
// The outermost table has depth 0, so depths 0 to 31 are converted and a table at depth 32 is
// replaced by the marker text.
constexpr int kMaxDepth = 32;
constexpr const char* kRecursive = "<recursive table>";

// The order matters: InitDravikDotStepDic numbers the steps by their position here. A step left
// out of this list gets the error text as its name and 0 as its number.
const std::vector<std::pair<EnumPrintDotType, const char*>>& Members() {
  static const std::vector<std::pair<EnumPrintDotType, const char*>> m = {
      {EnumPrintDotType::START_GAME, "START_GAME"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS, "START_LOADING_MAIN_ASSETS"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS_VERSION_END, "START_LOADING_MAIN_ASSETS_VERSION_END"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE, "START_LOADING_MAIN_ASSETS_BUNDLE"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE_END, "START_LOADING_MAIN_ASSETS_BUNDLE_END"},
      {EnumPrintDotType::SHOW_LOADING_WINDOW, "SHOW_LOADING_WINDOW"},
      {EnumPrintDotType::CHECK_UPDATE_ASSETS, "CHECK_UPDATE_ASSETS"},
      {EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO, "START_UPDATE_ASSETS_APP_INFO"},
      {EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO_END, "START_UPDATE_ASSETS_APP_INFO_END"},
      {EnumPrintDotType::START_UPDATE_ASSETS, "START_UPDATE_ASSETS"},
      {EnumPrintDotType::START_UPDATE_ASSETS_SPLIT, "START_UPDATE_ASSETS_SPLIT"},
      {EnumPrintDotType::START_UPDATE_ASSETS_50, "START_UPDATE_ASSETS_50"},
      {EnumPrintDotType::START_UPDATE_ASSETS_END, "START_UPDATE_ASSETS_END"},
      {EnumPrintDotType::START_UPDATE_MAIN_ASSET, "START_UPDATE_MAIN_ASSET"},
      {EnumPrintDotType::START_UPDATE_MAIN_ASSET_ERROR, "START_UPDATE_MAIN_ASSET_ERROR"},
      {EnumPrintDotType::START_UPDATE_MAIN_ASSET_END, "START_UPDATE_MAIN_ASSET_END"},
      {EnumPrintDotType::START_INIT_LUA, "START_INIT_LUA"},
  };
  return m;
}

Properties Convert(lua_State* L, int idx, std::set<const void*>& visited, int depth);

// t has to be an absolute stack index, because the pushes below would shift a relative one. On
// return the stack is as high as before.
Properties ConvertTable(lua_State* L, int t, std::set<const void*>& visited, int depth, bool asArray) {
  const void* id = lua_topointer(L, t);
  // visited holds only the tables now being converted, from the outermost down to this one, so a
  // hit means a table contains itself.
  if (depth >= kMaxDepth || visited.count(id)) return kRecursive;
  // Each level holds a key and a value on the stack, and the text conversion a copy.
  if (!lua_checkstack(L, 4)) return kRecursive;
  visited.insert(id);
  Properties out;
  if (asArray) {
    out = Properties::array();
    // Only indices 1 to n are read, so string keys of a table treated as an array are not carried
    // over.
    int n = static_cast<int>(lua_objlen(L, t));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, t, i);
      // The index is taken from lua_gettop, which gives Convert the absolute position of the
      // element just pushed.
      out.push_back(Convert(L, lua_gettop(L), visited, depth + 1));
      lua_pop(L, 1);
    }
  } else {
    out = Properties::object();
    // The nil key starts the traversal. Each round then removes only the value, as lua_next needs
    // the previous key on top to find the next one.
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
      // JSON keys are text, so the number key 1 becomes "1"; if the table also holds the string
      // key "1", whichever is visited later wins.
      std::string key = engine::lua::ToText(L, -2).value_or("");
      out[key] = Convert(L, lua_gettop(L), visited, depth + 1);
      lua_pop(L, 1);
    }
  }
  // Removed again on the way out, so a table referenced twice side by side is converted both times
  // and not mistaken for a cycle.
  visited.erase(id);
  return out;
}

Properties Convert(lua_State* L, int idx, std::set<const void*>& visited, int depth) {
  switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER: {
      lua_Number n = lua_tonumber(L, idx);
      // Whole numbers are stored as integers, others as doubles: 3.0 becomes 3, while 2.5 stays
      // 2.5.
      if (n == static_cast<lua_Number>(static_cast<int64_t>(n))) return static_cast<int64_t>(n);
      return n;
    }
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, idx, &len);
      // The explicit length keeps strings with embedded zero bytes whole.
      return std::string(s, len);
    }
    case LUA_TTABLE:
      // A nested table's shape is guessed from its length: {10, 20} becomes an array, while {a =
      // 1} and the empty table have length 0 and become objects.
      return ConvertTable(L, idx, visited, depth, lua_objlen(L, idx) != 0);
    default:
      return engine::lua::ToText(L, idx).value_or("");
  }
}

// The caller picks the shape of the outermost table; nested ones follow the length rule in
// Convert. A table without a Lua state gives an empty result of the requested shape.
Properties FromTable(const engine::lua::LuaTable& table, bool asArray) {
  lua_State* L = table.L();
  if (!L) return asArray ? Properties::array() : Properties::object();
  table.Push(L);
  int t = lua_gettop(L);
  std::set<const void*> visited;
  Properties out = ConvertTable(L, t, visited, 0, asArray);
  // Drops the pushed table and anything above it, restoring the caller's stack height.
  lua_settop(L, t - 1);
  return out;
}

}  // namespace

// The first call decides the application id and server address; later calls return at once,
// whatever channel they name. The second parameter is not used.
void ThinkDataManager::CreateInstrance(const std::string& mainChannel, const std::string&) {
  if (isCreate) return;
  isCreate = true;
  std::string appId = CLIENT_TD_APPID_DEFAULT;
  std::string url = CLIENT_TD_SERVER_URL;
  if (mainChannel == "taptap-cn" || mainChannel == "jotn-taptap-cn") {
    appId = CLIENT_TD_APPID_TAPTAP;
    url += "/";
  } else if (mainChannel == "kwep-wx-cn") {
    appId = CLIENT_TD_APPID_KWEP;
    url += "/";
  } else if (mainChannel == "jv-wq-cn") {
    appId = CLIENT_TD_APPID_JV;
    url += "/";
  }
  using engine::sdk::Analytics;
  Analytics::Init(appId, url, Analytics::Mode::Normal);
  auto handler = std::make_shared<OrbixThinkDataDynamicProp>();
  // The lambda's shared_ptr keeps the handler alive for as long as the SDK holds the tracker. It
  // is set before TrackFirst, so the new_device event can already carry the dynamic properties.
  Analytics::SetDynamicSuperPropertiesTracker([handler] { return handler->GetDynamicSuperProperties(); });
  Analytics::Identify(Analytics::GetDeviceId());
  Analytics::EnableAutoTrack({Analytics::AutoTrack::AppInstall, Analytics::AutoTrack::AppEnd, Analytics::AutoTrack::AppStart});
  Analytics::TrackFirst("new_device");
  Analytics::Flush();
}

std::string ThinkDataManager::GetDotName(EnumPrintDotType dotType) {
  // Filled on first use; START_UPDATE_ASSETS_50, for instance, is stored as
  // "start_update_assets_50".
  if (dotNameDic.empty())
    for (const auto& [v, name] : Members()) dotNameDic[v] = engine::StringUtil::ToLower(name);
  auto it = dotNameDic.find(dotType);
  if (it != dotNameDic.end()) return it->second;
  engine::Debug::LogError("没找到dot变量");
  return "没找到dot变量";
}

void ThinkDataManager::SendThinkingAnalyticsEvent(const std::string& eventName, bool needFlush) {
  if (!isCreate) {
    engine::Debug::LogWarning("SendThinkingAnalyticsEvent with not instance!!");
    return;
  }
  engine::Debug::LogWarning("SendThinkingAnalyticsEvent 2 : " + eventName);
  engine::sdk::Analytics::Track(eventName);
  if (needFlush) engine::sdk::Analytics::Flush();
}

void ThinkDataManager::SendThinkingAnalyticsEvent(const std::string& eventName, const engine::lua::LuaTable& data,
                                                  bool needFlush) {
  if (!isCreate) {
    engine::Debug::LogWarning("SendThinkingAnalyticsEvent with not instance!!");
    return;
  }
  engine::Debug::LogWarning("SendThinkingAnalyticsEvent 0 : " + eventName);
  // Data that is dead or not a table does not stop the event: it is sent with an empty property
  // object.
  Properties props = data.IsAlive() && data.Type() == LUA_TTABLE ? FixLuaTableToDictionary(data) : Properties::object();
  engine::sdk::Analytics::Track(eventName, props);
  if (needFlush) engine::sdk::Analytics::Flush();
}

void ThinkDataManager::SendThinkingAnalyticsEvent(const std::string& eventName, const Properties* properties,
                                                  bool needFlush) {
  if (!isCreate) {
    engine::Debug::LogWarning("SendThinkingAnalyticsEvent with not instance!!");
    return;
  }
  engine::Debug::LogWarning("SendThinkingAnalyticsEvent 1 : " + eventName);
  // A null pointer is allowed and sends the event without properties of its own.
  if (properties)
    engine::sdk::Analytics::Track(eventName, *properties);
  else
    engine::sdk::Analytics::Track(eventName);
  if (needFlush) engine::sdk::Analytics::Flush();
}

Properties ThinkDataManager::FixLuaTableToDictionary(const engine::lua::LuaTable& table) { return FromTable(table, false); }
Properties ThinkDataManager::FixLuaTableToArray(const engine::lua::LuaTable& table) { return FromTable(table, true); }

std::string ThinkDataManager::GetDeviceId() {
  // The source changes once the SDK is set up, so an id read before CreateInstrance need not equal
  // one read after it.
  if (isCreate) return engine::sdk::Analytics::GetDeviceId();
  return engine::SystemInfo::deviceUniqueIdentifier();
}

void ThinkDataManager::InitDravikDotStepDic() {
  // Numbers run from 1 for START_GAME to 17 for START_INIT_LUA, which leaves 0 free for
  // GetDravikDotStep to report an unknown step.
  int step = 1;
  for (const auto& [v, name] : Members()) dotStepDic[v] = step++;
}

int ThinkDataManager::GetDravikDotStep(EnumPrintDotType dotType) {
  if (dotStepDic.empty()) InitDravikDotStepDic();
  auto it = dotStepDic.find(dotType);
  if (it != dotStepDic.end()) return it->second;
  engine::Debug::LogError("没找到dot变量");
  return 0;
}

// Clears only the state kept here; the SDK is not shut down, and the next CreateInstrance
// initialises it again.
void ThinkDataManager::ResetForTest() {
  isCreate = false;
  dotNameDic.clear();
  dotStepDic.clear();
}
