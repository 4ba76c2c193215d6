/*
 * Exposes GameScene to Lua scripts and converts script arguments into the native types it takes.
 * Script functions become std::function wrappers that hold their own LuaFunction, so GameScene can
 * call them after the binding call has returned.
 */
#include "core/scene/CoreSceneBindings.h"

#include <optional>

#include "core/scene/GameScene.h"
#include "core/module/ScriptMembers.h"
#include "engine/lua/Lua.h"
#include "engine/scene/GameObject.h"

using engine::lua::CallbackParam;

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaValue;

GameScene::DoneCallback DoneOf(const std::optional<LuaFunction>& fn) {
  // An absent function becomes an empty callback, not a wrapper that does nothing: GameScene tests
  // for it and skips the wait when the scene is already current.
  if (!fn || !*fn) return {};
  return [f = *fn] { f.Call(); };
}

// The failed urls as a Lua array.
GameScene::ErrorCallback ErrorOf(const std::optional<LuaFunction>& fn) {
  if (!fn || !*fn) return {};
  return [f = *fn](const std::vector<std::string>& urls) {
    lua_State* L = f.L();
    if (!L) return;
    lua_createtable(L, static_cast<int>(urls.size()), 0);
    for (size_t i = 0; i < urls.size(); ++i) {
      lua_pushlstring(L, urls[i].data(), urls[i].size());
      // Lua arrays start at 1, so urls[0] goes to slot 1. lua_rawseti pops the string, which
      // leaves the table at -1 again.
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    // The table is wrapped before the pop, while -1 still refers to it; the pop then balances
    // lua_createtable.
    engine::lua::LuaTable list(L, -1);
    lua_pop(L, 1);
    f.Call(list);
  };
}

void EnterScene(GameScene& g, int sceneId, int mapId, LuaValue paramdata, float delayTime,
                std::optional<LuaFunction> fnDone, std::optional<LuaFunction> fnLoadError) {
  g.EnterScene(sceneId, mapId, scriptmembers::AnyOf(paramdata), delayTime, DoneOf(fnDone), ErrorOf(fnLoadError));
}

}  // namespace

void RegisterCoreSceneBindings(engine::lua::State& state) {
  engine::lua::Class<GameScene>(state, "GameScene")
      .Constructor<>()
      .StaticProperty("instance", [] { return engine::lua::Borrow(GameScene::instance()); })  // a borrow: static storage
      .Property("isBusy", +[](GameScene& g) { return g.isBusy(); })
      .Method("AddContainerToLayer", &GameScene::AddContainerToLayer)
      .Params("layerId", "obj")
      .Method("ShowLayer", &GameScene::ShowLayer)
      .Params("layerId")
      .Method("GetCurSceneId", &GameScene::GetCurSceneId)
      .Method("CloseCurrentScene", +[](GameScene& g, std::optional<LuaFunction> fnDone) { g.CloseCurrentScene(DoneOf(fnDone)); })
      .Params(CallbackParam<void()>("fnDone"))
      .Method("EnterScene", &EnterScene)
      .Params("sceneId", "mapId", "paramdata", "delayTime", CallbackParam<void()>("fnDone"),
              CallbackParam<void(std::vector<std::string>)>("fnLoadError"));
}
