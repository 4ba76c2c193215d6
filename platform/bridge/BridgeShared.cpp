/*
 * Implements the configuration, decoding and callback steps once for the bridges. It keeps no
 * state: each bridge passes in its own text, cache or function holder, and Decode and CallBack
 * update what they are given.
 */
#include "platform/bridge/BridgeShared.h"

#include "engine/lua/Lua.h"
#include "core/base/LuaPort.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"

namespace PluginsBridge {

// size() counts bytes, so "abc" gives "<3 chars>" while one two-byte UTF-8 letter gives "<2
// chars>".
std::string BridgeShared::Length(const std::string& text) { return "<" + std::to_string(text.size()) + " chars>"; }

std::string BridgeShared::GetConfig(const std::string& configJson) {
  engine::Debug::Log("getConfig");
  engine::Debug::Log("Read game.json :: " + Length(configJson));
  return configJson;
}

std::optional<JsonTable> BridgeShared::Decode(const char* operation, const std::string& text,
                                              std::optional<JsonTable>& cache) {
  engine::Debug::Log(operation);
  // A filled cache wins and the new text is not looked at; the caller gets a copy.
  if (cache) return cache;
  std::optional<JsonTable> v = engine::JsonDecoder::Decode(text);
  if (v && v->is_object()) {
    cache = std::move(v);
    for (auto it = cache->begin(); it != cache->end(); ++it)
      engine::Debug::Log(engine::StringUtil::Format("info : {0}", it.key()));
    return cache;
  }
  cache.reset();
  engine::Debug::LogError(std::string(operation) + ": the text is not a JSON object");
  return std::nullopt;
}

void BridgeShared::CallBack(const std::string& data, engine::lua::LuaFunction& holder) {
  engine::Debug::Log("callBack201::" + Length(data));
  // Also replaces a function that has died since the last call.
  if (!holder.IsAlive()) holder = LuaPort::GetLuaFun("lumora_sdk.on_sdk_callback");
  if (holder.IsAlive()) {
    holder.Call(data);
  } else {
    engine::Debug::LogError("No luaCallBack function with lumora_sdk.on_sdk_callback");
  }
}

}  // namespace PluginsBridge
