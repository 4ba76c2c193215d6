#pragma once
// The scripts' and the step reports' front to the analytics SDK: the set-up per main channel,
// events with property tables, the device id and the step tables.
#include <map>
#include <string>

#include "engine/lua/LuaRef.h"
#include "engine/sdk/Analytics.h"
#include "platform/EnumPrintDotType.h"

class ThinkDataManager {
 public:
  using Properties = engine::sdk::Analytics::Properties;

  static inline bool isCreate = false;
  static inline std::map<EnumPrintDotType, std::string> dotNameDic;
  static inline std::map<EnumPrintDotType, int> dotStepDic;

  // The analytics set-up, once per process; subChannel is not used.
  static void CreateInstrance(const std::string& mainChannel, const std::string& subChannel = {});
  static std::string GetDotName(EnumPrintDotType dotType);
  static void SendThinkingAnalyticsEvent(const std::string& eventName, bool needFlush);
  // A script table: one property per entry, key as text, nested tables converted.
  static void SendThinkingAnalyticsEvent(const std::string& eventName, const engine::lua::LuaTable& data, bool needFlush);
  // A map of properties; none records the event without properties.
  static void SendThinkingAnalyticsEvent(const std::string& eventName, const Properties* properties, bool needFlush);
  // A table without an array part as a map (every entry, key as text), otherwise its array part
  // 1..n as a list; nested tables the same way. A table met again inside itself, or nested deeper
  // than 32, is written as "<recursive table>".
  static Properties FixLuaTableToDictionary(const engine::lua::LuaTable& table);
  static Properties FixLuaTableToArray(const engine::lua::LuaTable& table);
  static std::string GetDeviceId();
  static int GetDravikDotStep(EnumPrintDotType dotType);
  static void InitDravikDotStepDic();

  // Back to the state before the set-up (tests).
  static void ResetForTest();
};
