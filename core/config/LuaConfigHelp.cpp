/*
 * Calls Lua functions by fixed names to fetch configuration records, texts, player values and
 * display ids. Each getter takes its function from a FuncGet accessor, which caches it through
 * Lookup, and invokes it with a result struct whose Stack specialization converts the returned
 * value. A missing function gives an empty or zero result without a warning, except that the text
 * getters return the caller's label. Several getters also warn when the function runs but finds
 * nothing.
 */
#include "core/config/LuaConfigHelp.h"

#include <initializer_list>
#include <string_view>

#include "core/base/LogEnableVars.h"
#include "core/base/LuaPort.h"
#include "engine/lua/LuaConvert.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"

namespace {

// Results read straight off the stack, so a lookup makes no reference it does not return.
struct TableResult {
  engine::lua::LuaTable table;
};
struct ValueResult {
  engine::lua::LuaValue value;
};
struct TextResult {
  // No value means the call gave no text, which is distinct from an empty text.
  std::optional<std::string> text;
};
struct RoundedResult {
  // No value stands for nil, so a stored 0 is not mistaken for a missing record.
  std::optional<int> value;
};
struct NumberResult {
  std::optional<double> value;
};
// An int as the binding layer reads it (cut toward zero); 0 for nil.
struct IntResult {
  int value = 0;
};

}  // namespace

namespace engine::lua {
template <>
struct Stack<TableResult> {
  // Anything but a table, nil included, becomes an empty LuaTable, which the getters test to
  // decide on a warning.
  static TableResult Get(lua_State* L, int i) { return {lua_istable(L, i) ? LuaTable(L, i) : LuaTable()}; }
};
template <>
struct Stack<ValueResult> {
  // Keeps the value whatever its Lua type, leaving the conversion to the caller.
  static ValueResult Get(lua_State* L, int i) { return {LuaValue(L, i)}; }
};
template <>
struct Stack<TextResult> {
  static TextResult Get(lua_State* L, int i) { return {ToText(L, i)}; }
};
template <>
struct Stack<RoundedResult> {
  static RoundedResult Get(lua_State* L, int i) {
    // Nil is tested before converting, because afterwards it could not be told from a real number.
    if (lua_isnil(L, i)) return {};
    // Rounds where IntResult cuts: 2.7 becomes 3 here and 2 there.
    return {ToInt32Round(L, i)};
  }
};
template <>
struct Stack<NumberResult> {
  static NumberResult Get(lua_State* L, int i) {
    if (lua_isnil(L, i)) return {};
    return {ToDouble(L, i)};
  }
};
template <>
struct Stack<IntResult> {
  static IntResult Get(lua_State* L, int i) {
    // Nil keeps the default of 0, so callers cannot tell a missing result from a returned 0.
    if (lua_isnil(L, i)) return {};
    return {ToInt32Trunc(L, i)};
  }
};
}  // namespace engine::lua

namespace {

using engine::lua::LuaFunction;

const LuaFunction& Lookup(LuaFunction& field, const char* name) {
  // The search by name runs only when the cached function is not alive. The result is stored in
  // the caller's field, so later calls reuse it while it lives.
  if (!field.IsAlive()) field = LuaPort::GetLuaFun(name);
  return field;
}

void Warn(const char* format, std::initializer_list<std::string> args) {
  // The switch is tested before formatting, so disabled warnings cost no formatting. The arguments
  // fill {0}, {1} and so on in order.
  if (!LogEnableVars::enableLuaConfigLog) return;
  engine::Debug::LogWarning(engine::StringUtil::FormatArgs(format, std::vector<std::string>(args)));
}

std::string Text(const LuaFunction& fn, const std::string& key, const std::string& labelContent) {
  // There are two different fallbacks: without the Lua function the caller's label is returned,
  // but a function that gives no text yields an empty string, not the label.
  if (!fn) return labelContent;
  std::optional<std::string> text = fn.Invoke<TextResult>(key).text;
  return text ? *text : std::string();
}

// Takes the table name as {0} and the record id as {1}; the field name is not part of the message.
const char* kNoFieldRecord = "[{0}]没有找到id为[{1}]的配置";
const char* kNoPlayerValue = "[玩家动态属性中没有名为[{0}]的配置";

}  // namespace

// Each accessor ties one cached field to one Lua function name. The name must match what the
// scripts define, otherwise the getters built on it return their fallback.
const LuaFunction& LuaConfigHelp::FuncGetCfgById() { return Lookup(s_funcGetCfgById, "LuaPort_GetLuaDBDataByField"); }
const LuaFunction& LuaConfigHelp::FuncGetDBTable() { return Lookup(_funcGetDBTable, "LuaPort_Get_DBData"); }
const LuaFunction& LuaConfigHelp::FuncGetDBSingleConfig() {
  return Lookup(_funcGetDBSingleConfig, "LuaPort_Get_DBSingleCfg");
}
const LuaFunction& LuaConfigHelp::FuncGetDBSingleConfig2Key() {
  return Lookup(_funcGetDBSingleConfig2Key, "LuaPort_Get_DBSingleCfg_2Key");
}
const LuaFunction& LuaConfigHelp::FuncGetPlayerValueList() {
  return Lookup(_funcGetPlayerValueList, "LuaPort_GetPlayerValue");
}
const LuaFunction& LuaConfigHelp::FuncGetOtherObjectValueList() {
  return Lookup(_funcGetOtherObjectValueList, "LuaPort_GetOtherObjectValue");
}
const LuaFunction& LuaConfigHelp::FuncGetUIText() { return Lookup(_funcGetUIText, "LuaPort_Get_UIText"); }
const LuaFunction& LuaConfigHelp::FuncGetMsgTip() { return Lookup(_funcGetMsgTip, "LuaPort_Get_MsgTip"); }
const LuaFunction& LuaConfigHelp::FuncGetFaceText() { return Lookup(_funcGetFaceText, "LuaPort_Get_FaceText"); }
const LuaFunction& LuaConfigHelp::FuncGetAspectDisplayId() {
  return Lookup(_funcGetAspectDisplayId, "LuaPort_GetAspectDisplayId");
}
const LuaFunction& LuaConfigHelp::FuncGetEquipAspectDisplayId() {
  return Lookup(_funcGetEquipAspectDisplayId, "LuaPort_GetEquipAspectDisplayId");
}
const LuaFunction& LuaConfigHelp::FuncGetMountsTypeId() {
  return Lookup(_funcGetMountsTypeId, "LuaPort_GetMountsTypeId");
}
const LuaFunction& LuaConfigHelp::FuncGetServerTime() { return Lookup(_funcGetServerTime, "LuaPort_GetServerTime"); }
const LuaFunction& LuaConfigHelp::FuncGetAspectDisplayIdByRoleId() {
  return Lookup(_funcGetAspectDisplayIdByRoleId, "LuaPort_GetRoleAspectDisplayId");
}
const LuaFunction& LuaConfigHelp::FuncGetItemLuaConfig() {
  return Lookup(_funcGetItemLuaConfig, "LuaPort_GetLuaDB_ItemConfig");
}
const LuaFunction& LuaConfigHelp::FuncGetSelectTargetSort() {
  return Lookup(_funcGetSelectTargetSort, "LuaPort_GetSelectTargetSort");
}
const LuaFunction& LuaConfigHelp::FuncGetSearchTargetSort() {
  return Lookup(_funcGetSearchTargetSort, "LuaPort_GetSearchTargetSort");
}

// ---- records and tables

engine::lua::LuaTable LuaConfigHelp::GetDBTable(const std::string& dbName) {
  const LuaFunction& fn = FuncGetDBTable();
  // An empty table has two causes: no Lua function, which is silent, or no table of that name,
  // which warns below.
  if (!fn) return {};
  LuaTable t = fn.Invoke<TableResult>(dbName).table;
  if (!t) Warn("[没有找到表名为[{0}]的配置", {dbName});
  return t;
}

// Fetches one record by table name and id. The result is empty when the function is missing or
// returns something other than a table.
engine::lua::LuaTable LuaConfigHelp::GetDBTableSingleConfig(const std::string& dbName, int configId) {
  const LuaFunction& fn = FuncGetDBSingleConfig();
  if (!fn) return {};
  LuaTable t = fn.Invoke<TableResult>(dbName, configId).table;
  if (!t) Warn("[没有找到表名为[{0}], id为{1}的配置", {dbName, std::to_string(configId)});
  return t;
}

engine::lua::LuaTable LuaConfigHelp::GetDBTableSingleConfig2Key(const std::string& dbName, int configId,
                                                                int configId2) {
  const LuaFunction& fn = FuncGetDBSingleConfig2Key();
  if (!fn) return {};
  // Both ids go to Lua as separate arguments, in this order; the script does the matching.
  LuaTable t = fn.Invoke<TableResult>(dbName, configId, configId2).table;
  if (!t)
    Warn("[没有找到表名为[{0}], id为{1}, id2为{2}的配置",
         {dbName, std::to_string(configId), std::to_string(configId2)});
  return t;
}

// ---- single fields

int LuaConfigHelp::GetLuaConfigIntField(const std::string& cfgName, int cfgId, const std::string& fieldName) {
  const LuaFunction& fn = FuncGetCfgById();
  if (!fn) return 0;
  std::optional<int> v = fn.Invoke<RoundedResult>(cfgName, cfgId, fieldName).value;
  // Only nil counts as missing. A stored 0 is returned without a warning.
  if (!v) {
    Warn(kNoFieldRecord, {cfgName, std::to_string(cfgId)});
    return 0;
  }
  return *v;
}

float LuaConfigHelp::GetLuaConfigFloatField(const std::string& cfgName, int cfgId, const std::string& fieldName) {
  const LuaFunction& fn = FuncGetCfgById();
  if (!fn) return 0;
  std::optional<double> v = fn.Invoke<NumberResult>(cfgName, cfgId, fieldName).value;
  if (!v) {
    Warn(kNoFieldRecord, {cfgName, std::to_string(cfgId)});
    return 0;
  }
  // The number is read as a double and narrowed to float only here, after the nil test.
  return engine::lua::ToFloat(*v);
}

std::optional<std::string> LuaConfigHelp::GetLuaConfigStringField(const std::string& cfgName, int cfgId,
                                                                  const std::string& fieldName) {
  const LuaFunction& fn = FuncGetCfgById();
  if (!fn) return std::nullopt;
  // No warning is given here, and no value can mean either a missing function or a missing text,
  // so the caller has to handle both.
  return fn.Invoke<TextResult>(cfgName, cfgId, fieldName).text;
}

// ---- texts

std::string LuaConfigHelp::GetUIText(const std::string& key, const std::string& labelContent) {
  // The label is what the user sees while the Lua function is unavailable.
  return Text(FuncGetUIText(), key, labelContent);
}

std::string LuaConfigHelp::GetMsgTip(const std::string& key, const std::string& labelContent) {
  return Text(FuncGetMsgTip(), key, labelContent);
}

std::string LuaConfigHelp::GetFaceText(const std::string& key, const std::string& labelContent) {
  return Text(FuncGetFaceText(), key, labelContent);
}

// ---- player values

engine::lua::LuaValue LuaConfigHelp::GetPlayerValueInfo(const std::string& vKey) {
  // Logged on each call, whatever the warning switch says; the overload with a subkey does not
  // log.
  engine::Debug::Log("corva GetPlayerValueInfo : " + vKey);
  const LuaFunction& fn = FuncGetPlayerValueList();
  if (!fn) return {};
  LuaValue v = fn.Invoke<ValueResult>(vKey).value;
  if (!v) Warn(kNoPlayerValue, {vKey});
  return v;
}

engine::lua::LuaValue LuaConfigHelp::GetPlayerValueInfo(const std::string& vKey, const std::string& subKey) {
  const LuaFunction& fn = FuncGetPlayerValueList();
  if (!fn) return {};
  // Passes both keys to the same Lua function as the overload above, which sends one; the script
  // tells them apart by the arguments.
  LuaValue v = fn.Invoke<ValueResult>(vKey, subKey).value;
  if (!v) Warn("[玩家动态属性中没有名为[{0} : {1}]的配置", {vKey, subKey});
  return v;
}

engine::lua::LuaValue LuaConfigHelp::GetOtherPlayerValueInfo(uint32_t playerID, const std::string& vKey) {
  const LuaFunction& fn = FuncGetOtherObjectValueList();
  if (!fn) return {};
  LuaValue v = fn.Invoke<ValueResult>(playerID, vKey).value;
  // The warning carries the key but not playerID.
  if (!v) Warn(kNoPlayerValue, {vKey});
  return v;
}

// ---- numbers

int LuaConfigHelp::GetAvatarDisplayId(int avatarType, int cfgId, int sexType, int job, int weaponResID,
                                      int advancePro, int masterLevel) {
  const LuaFunction& fn = FuncGetAspectDisplayId();
  if (!fn) return 0;
  // The arguments are positional, so their order here must stay in step with the parameters of the
  // Lua function.
  return fn.Invoke<IntResult>(avatarType, cfgId, sexType, job, weaponResID, advancePro, masterLevel).value;
}

int LuaConfigHelp::GetAvatarDisplayIdByRoleId(uint32_t roleId, int avatarType) {
  const LuaFunction& fn = FuncGetAspectDisplayIdByRoleId();
  if (!fn) return 0;
  // Uses a separate Lua function that needs only the role id and the avatar type, not the full set
  // of appearance values.
  return fn.Invoke<IntResult>(roleId, avatarType).value;
}

int LuaConfigHelp::GetRunningManMountsTypeId() {
  const LuaFunction& fn = FuncGetMountsTypeId();
  if (!fn) return 0;
  return fn.Invoke<IntResult>().value;
}

double LuaConfigHelp::GetServerTime() {
  const LuaFunction& fn = FuncGetServerTime();
  if (!fn) return 0;
  // Stays a double, so the value is neither rounded nor cut to the int range. Nil and a missing
  // function both give 0.
  return fn.Invoke<NumberResult>().value.value_or(0);
}

int LuaConfigHelp::GetSelectTargetSort(int targetType, bool addOrder) {
  const LuaFunction& fn = FuncGetSelectTargetSort();
  if (!fn) return 0;
  // The order value is computed by the script; 0 also stands for nil or a missing function.
  return fn.Invoke<IntResult>(targetType, addOrder).value;
}

// Same contract as GetSelectTargetSort, but backed by its own Lua function, so the two orders can
// differ.
int LuaConfigHelp::GetSearchTargetSort(int targetType, bool addOrder) {
  const LuaFunction& fn = FuncGetSearchTargetSort();
  if (!fn) return 0;
  return fn.Invoke<IntResult>(targetType, addOrder).value;
}

// ---- others

engine::lua::LuaValue LuaConfigHelp::GetItemConfig(int itemId, const std::string& subAttr) {
  const LuaFunction& fn = FuncGetItemLuaConfig();
  if (!fn) return {};
  // Returned as it comes, without a warning when nothing is found, so the caller must test the
  // value.
  return fn.Invoke<ValueResult>(itemId, subAttr).value;
}

void LuaConfigHelp::ResetForTest() {
  // Drops the cached functions so that the next use looks them up by name again. A field added for
  // a new accessor belongs in this list too, or its function would carry over from one test to the
  // next.
  for (LuaFunction* f :
       {&s_funcGetCfgById, &_funcGetDBTable, &_funcGetDBSingleConfig, &_funcGetDBSingleConfig2Key,
        &_funcGetPlayerValueList, &_funcGetOtherObjectValueList, &_funcGetUIText, &_funcGetMsgTip,
        &_funcGetFaceText, &_funcGetAspectDisplayId, &_funcGetEquipAspectDisplayId, &_funcGetMountsTypeId,
        &_funcGetServerTime, &_funcGetAspectDisplayIdByRoleId, &_funcGetItemLuaConfig, &_funcGetSelectTargetSort,
        &_funcGetSearchTargetSort})
    f->Dispose();
}
