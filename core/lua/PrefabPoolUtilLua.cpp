#include <cmath>
#include <cstdint>

#include "core/lua/CoreLuaBindings.h"
#include "core/lua/PrefabPoolUtil.h"
#include "engine/lua/Lua.h"

void BindPrefabPoolUtil(engine::lua::State& state) {
  engine::lua::Class<PrefabPoolUtil>(state, "PrefabPoolUtil")
      .Constructor<const std::string&>()
      .Params("name")
      .Method("LoadGameObject", +[](PrefabPoolUtil& p, const std::string& bundleUrl, std::optional<std::string> name) {
        return p.LoadGameObject(bundleUrl, name.value_or(""));
      })
      .Params("bundleUrl", "prefabName")
      .Method("TokenOf", +[](PrefabPoolUtil& p, engine::GameObject* obj) { return static_cast<double>(p.TokenOf(obj)); })
      .Params("obj")
      .Method("RecoverObj", +[](PrefabPoolUtil& p, engine::GameObject* obj, std::optional<double> token) {
        // A token that is no hand-out's (not a whole number from 1 up) never matches one.
        uint64_t t = 0;
        if (token) t = *token >= 1 && *token < 9007199254740992.0 && std::floor(*token) == *token
                           ? static_cast<uint64_t>(*token)
                           : UINT64_MAX;
        p.RecoverObj(obj, t);
      })
      .Params("obj", "token")
      .Method("Clear", &PrefabPoolUtil::Clear);
}
