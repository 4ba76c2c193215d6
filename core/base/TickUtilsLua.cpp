/*
 * Lets Lua scripts run timers on the shared TickUtils component, which they reach through the
 * instance property. SetTimeOut and SetInterval return an id that ClearForId takes to cancel the
 * timer. Both are registered twice: the short form counts unscaled seconds, the long form chooses
 * scaled time or frames.
 */
#include "core/base/GameVars.h"
#include "core/base/CoreBaseBindings.h"
#include "core/base/TickUtils.h"
#include "engine/lua/Lua.h"

void BindTickUtils(engine::lua::State& state) {
  using engine::lua::LuaValue;
  using Fn = std::function<void(const std::any&)>;
  engine::lua::Class<TickUtils>(state, "TickUtils")
      .StaticProperty("instance", [] { return GameVars::tickUtils.get(); })
      .Method("SetTimeOut", +[](TickUtils& t, float time, Fn fn, std::optional<LuaValue> param) {
        // An omitted paramData becomes an empty std::any; a given one reaches the callback wrapped
        // as a LuaValue.
        return t.SetTimeOut(time, std::move(fn), param ? std::any(*param) : std::any());
      })
      .Params("time", "fn", "paramData")
      .Method("SetTimeOut", +[](TickUtils& t, float time, Fn fn, LuaValue param, bool useScale, bool useFrame) {
        // The two flags follow paramData, so it is required here and the std::any holds a
        // LuaValue.
        return t.SetTimeOut(time, std::move(fn), std::any(param), useScale, useFrame);
      })
      .Params("time", "fn", "paramData", "useScale", "useFrame")
      .Method("SetInterval", +[](TickUtils& t, float time, Fn fn, std::optional<LuaValue> param) {
        return t.SetInterval(time, std::move(fn), param ? std::any(*param) : std::any());
      })
      .Params("time", "fn", "paramData")
      .Method("SetInterval", +[](TickUtils& t, float time, Fn fn, LuaValue param, bool useScale, bool useFrame) {
        return t.SetInterval(time, std::move(fn), std::any(param), useScale, useFrame);
      })
      .Params("time", "fn", "paramData", "useScale", "useFrame")
      .Method("ClearForId", &TickUtils::ClearForId)
      .Params("id");
}
