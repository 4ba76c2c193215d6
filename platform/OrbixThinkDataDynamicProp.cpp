/*
 * Builds the property object that the analytics tracker set up in
 * ThinkDataManager::CreateInstrance asks for. Three layers are written in order, later ones
 * replacing equal keys: the account id from Lua, then the script's own table or a set of defaults,
 * then the channels from the bridge.
 */
#include "platform/OrbixThinkDataDynamicProp.h"

#include <lua.hpp>

#include "engine/lua/Lua.h"
#include "core/base/GameDataManager.h"
#include "core/base/LuaPort.h"
#include "engine/lua/LuaConvert.h"
#include "platform/ThinkDataManager.h"
#include "platform/bridge/BridgeControl.h"

OrbixThinkDataDynamicProp::Properties OrbixThinkDataDynamicProp::GetDynamicSuperProperties() {
  // Starting from an empty object keeps keys of an earlier call from lingering.
  properties = Properties::object();
  if (engine::lua::LuaFunction account = LuaPort::GetLuaFun("LuaPort_GetAccountId"); account.IsAlive()) {
    try {
      // A script error here is swallowed, so the remaining properties are still gathered.
      int64_t id = account.Invoke<int64_t>();
      if (id > 0) properties["user_id"] = id;
    } catch (const std::exception&) {
    }
  }
  bool filled = false;
  // The pooled lookup only once logged in, when the scripts have run: a miss before that is not kept.
  if (GameDataManager::Inst()->playerBaseData.isLoginIn) {
    const engine::lua::LuaFunction& fn = LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetThinkDataDynamicProp);
    if (fn.IsAlive()) {
      engine::lua::LuaTable table = fn.Invoke<engine::lua::LuaTable>();
      // A script that returns nil or another non-table value leaves filled false, which selects
      // the defaults below.
      if (table.IsAlive() && table.Type() == LUA_TTABLE) {
        Properties got = ThinkDataManager::FixLuaTableToDictionary(table);
        for (auto it = got.begin(); it != got.end(); ++it) properties[it.key()] = it.value();
        filled = true;
      }
    }
  }
  if (!filled) {
    properties["user_id"] = 0;
    properties["role_name"] = "";
    properties["main_channel"] = "";
    properties["sub_channel"] = "";
    properties["server_id"] = 0;
    properties["role_current_level"] = 0;
    properties["role_current_diamond"] = 0;
    properties["role_current_coin"] = 0;
    properties["total_pay_amount"] = 0;
    properties["open_server_day"] = 0;
  }
  // Written last, so the bridge's channels replace whatever the script table or the defaults put
  // there; without a bridge the main channel is "gm".
  PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance();
  PluginsBridge::IBridge* bridge = control ? control->bridge() : nullptr;
  if (bridge) {
    properties["main_channel"] = bridge->getMainChannel();
    properties["sub_channel"] = bridge->getSubChannel();
  } else {
    properties["main_channel"] = "gm";
    properties["sub_channel"] = "";
  }
  return properties;
}
