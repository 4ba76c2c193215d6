/*
 * Gives a request its log text and recovers a request from a notification body, whichever of the
 * accepted wrappings it arrives in.
 */
#include "core/module/ModuleParams.h"

#include "engine/lua/BoxedValue.h"

std::string ModuleParams::ToString() const { return (action == act_Open ? "open : " : "close : ") + moduleName; }

std::shared_ptr<ModuleParams> ModuleParams::FromBody(const std::any& body) {
  if (!body.has_value()) return nullptr;
  if (auto* p = std::any_cast<std::shared_ptr<ModuleParams>>(&body)) return *p;
  if (auto* b = std::any_cast<engine::lua::BoxedObject>(&body)) {
    ModuleParams* raw = engine::lua::Unbox<ModuleParams>(body);
    if (!raw) return nullptr;
    // Shares ownership with the box's keeper while pointing at the request.
    if (b->keep) return std::shared_ptr<ModuleParams>(b->keep, raw);
    // Without a keeper the pointer owns nothing, so the result must not outlive the boxed request.
    return std::shared_ptr<ModuleParams>(std::shared_ptr<ModuleParams>(), raw);
  }
  if (auto* lv = std::any_cast<engine::lua::LuaValue>(&body)) {
    lua_State* L = lv->L();
    if (!L) return nullptr;
    return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> std::shared_ptr<ModuleParams> {
      lv->Push(L);
      // The type is checked before reading, so any other script value gives null.
      if (!engine::lua::IsObject(L, -1, &engine::lua::TypeOf<ModuleParams>())) return nullptr;
      return engine::lua::Stack<std::shared_ptr<ModuleParams>>::Get(L, -1);
    });
  }
  return nullptr;
}
