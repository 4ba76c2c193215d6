#pragma once
// Typed native access to what the scripts hold: tables and records by name and id, single
// fields, UI texts, player values, display ids, sort keys and the server time. Each lookup calls
// a global Lua function of the script interface; a function the scripts do not define gives the
// lookup's fallback. Warnings are logged only while LogEnableVars::enableLuaConfigLog is set.
// Main thread only. Script errors inside a called function reach the caller as LuaException.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

class LuaConfigHelp {
 public:
  using LuaFunction = engine::lua::LuaFunction;
  using LuaTable = engine::lua::LuaTable;
  using LuaValue = engine::lua::LuaValue;

  // The global functions, looked up on first use and again while the stored reference is empty
  // or dead.
  static const LuaFunction& FuncGetCfgById();
  static const LuaFunction& FuncGetDBTable();
  static const LuaFunction& FuncGetDBSingleConfig();
  static const LuaFunction& FuncGetDBSingleConfig2Key();
  static const LuaFunction& FuncGetPlayerValueList();
  static const LuaFunction& FuncGetOtherObjectValueList();
  static const LuaFunction& FuncGetUIText();
  static const LuaFunction& FuncGetMsgTip();
  static const LuaFunction& FuncGetFaceText();
  static const LuaFunction& FuncGetAspectDisplayId();
  static const LuaFunction& FuncGetEquipAspectDisplayId();
  static const LuaFunction& FuncGetMountsTypeId();
  static const LuaFunction& FuncGetServerTime();
  static const LuaFunction& FuncGetAspectDisplayIdByRoleId();
  static const LuaFunction& FuncGetItemLuaConfig();
  static const LuaFunction& FuncGetSelectTargetSort();
  static const LuaFunction& FuncGetSearchTargetSort();

  // ---- records and tables: an empty reference when the scripts give nil or no table
  static LuaTable GetDBTable(const std::string& dbName);
  static LuaTable GetDBTableSingleConfig(const std::string& dbName, int configId);
  static LuaTable GetDBTableSingleConfig2Key(const std::string& dbName, int configId, int configId2);

  // ---- single fields of LuaPort_GetLuaDBDataByField(cfgName, cfgId, fieldName)
  // A number rounded half to even, a numeric text parsed; nil gives 0 and a warning. A value that
  // is not numeric, or beyond 32 bits, throws engine::lua::ConvertError.
  static int GetLuaConfigIntField(const std::string& cfgName, int cfgId, const std::string& fieldName);
  // The value as a double, then float; nil gives 0 and a warning.
  static float GetLuaConfigFloatField(const std::string& cfgName, int cfgId, const std::string& fieldName);
  // The value's text form (a number 1 gives "1"); none for nil, without a warning.
  static std::optional<std::string> GetLuaConfigStringField(const std::string& cfgName, int cfgId,
                                                            const std::string& fieldName);

  // ---- texts: labelContent when the scripts do not define the function; else the result's text,
  // "" for nil
  static std::string GetUIText(const std::string& key, const std::string& labelContent);
  static std::string GetMsgTip(const std::string& key, const std::string& labelContent);
  static std::string GetFaceText(const std::string& key, const std::string& labelContent);

  // ---- player values (any Lua value; an empty reference for nil)
  static LuaValue GetPlayerValueInfo(const std::string& vKey);
  static LuaValue GetPlayerValueInfo(const std::string& vKey, const std::string& subKey);
  static LuaValue GetOtherPlayerValueInfo(uint32_t playerID, const std::string& vKey);

  // ---- numbers, 0 when the function is not defined (or gives nil)
  static int GetAvatarDisplayId(int avatarType, int cfgId, int sexType, int job, int weaponResID, int advancePro,
                                int masterLevel);
  static int GetAvatarDisplayIdByRoleId(uint32_t roleId, int avatarType);
  static int GetRunningManMountsTypeId();
  static double GetServerTime();
  static int GetSelectTargetSort(int targetType, bool addOrder);
  static int GetSearchTargetSort(int targetType, bool addOrder);

  // ---- others
  // LuaPort_GetLuaDB_ItemConfig(itemId, subAttr) unchanged; empty when not defined or nil.
  static LuaValue GetItemConfig(int itemId, const std::string& subAttr);
  static std::vector<int> GetNotShowTypeList() { return {}; }

  // Drops every stored reference (tests; a new state is picked up on the next call anyway).
  static void ResetForTest();

 private:
  static inline LuaFunction s_funcGetCfgById;
  static inline LuaFunction _funcGetDBTable;
  static inline LuaFunction _funcGetDBSingleConfig;
  static inline LuaFunction _funcGetDBSingleConfig2Key;
  static inline LuaFunction _funcGetPlayerValueList;
  static inline LuaFunction _funcGetOtherObjectValueList;
  static inline LuaFunction _funcGetUIText;
  static inline LuaFunction _funcGetMsgTip;
  static inline LuaFunction _funcGetFaceText;
  static inline LuaFunction _funcGetAspectDisplayId;
  static inline LuaFunction _funcGetEquipAspectDisplayId;
  static inline LuaFunction _funcGetMountsTypeId;
  static inline LuaFunction _funcGetServerTime;
  static inline LuaFunction _funcGetAspectDisplayIdByRoleId;
  static inline LuaFunction _funcGetItemLuaConfig;
  static inline LuaFunction _funcGetSelectTargetSort;
  static inline LuaFunction _funcGetSearchTargetSort;
};
