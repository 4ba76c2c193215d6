#pragma once
// What the three bridges share: the stored configuration, the decoded caches and the script
// callback. The SDK's texts carry login and payment answers: their values are never logged, only
// their lengths or keys.
#include <optional>
#include <string>

#include "engine/lua/LuaRef.h"
#include "platform/bridge/IBridge.h"

namespace PluginsBridge {

class BridgeShared {
 public:
  // "<N chars>" for a text whose value stays out of the log.
  static std::string Length(const std::string& text);
  // getConfig: logs and returns the stored text.
  static std::string GetConfig(const std::string& configJson);
  // A decoded cache: the cached table, else the text decoded; a table is cached (its keys
  // logged), anything else leaves none and logs an error.
  static std::optional<JsonTable> Decode(const char* operation, const std::string& text, std::optional<JsonTable>& cache);
  // callBack: finds "lumora_sdk.on_sdk_callback" when `holder` holds no live function, then calls it.
  static void CallBack(const std::string& data, engine::lua::LuaFunction& holder);
};

}  // namespace PluginsBridge
