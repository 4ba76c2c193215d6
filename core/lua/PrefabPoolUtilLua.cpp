#include <cmath>
#include <cstdint>

#include "core/lua/CoreLuaBindings.h"
#include "core/lua/PrefabPoolUtil.h"
#include "engine/lua/HandOut.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"

// The scripts' values of a pooled object live for one hand-out (engine/lua/HandOut.h).
using PooledHandOut = engine::lua::HandOut<engine::GameObject>;
using PooledReturn = engine::lua::HandBack<engine::GameObject>;

void BindPrefabPoolUtil(engine::lua::State& state) {
  engine::lua::Class<PrefabPoolUtil>(state, "PrefabPoolUtil")
      .Constructor<const std::string&>()
      .Params("name")
      .Method("LoadGameObject", +[](PrefabPoolUtil& p, const std::string& bundleUrl, std::optional<std::string> name) {
        PooledHandOut h;
        h.obj = p.LoadGameObject(bundleUrl, name.value_or(""), &h.fromPool);
        return h;
      })
      .Params("bundleUrl", "prefabName")
      .Method("TokenOf", +[](PrefabPoolUtil& p, engine::GameObject* obj) { return static_cast<double>(p.TokenOf(obj)); })
      .Params("obj")
      .Method("RecoverObj", +[](PrefabPoolUtil& p, PooledReturn obj, std::optional<double> token) {
        if (obj.dead) {
          engine::Debug::LogWarning(
              "PrefabPoolUtil.RecoverObj: a return by a holder that no longer holds the object is ignored");
          return;
        }
        if (!obj.obj) return;
        // A live value is of the object's current hand-out: it stands for the token. A token given
        // that is no hand-out's (not a whole number from 1 up) never matches one.
        uint64_t t = p.TokenOf(obj.obj);
        if (token) t = *token >= 1 && *token < 9007199254740992.0 && std::floor(*token) == *token
                           ? static_cast<uint64_t>(*token)
                           : UINT64_MAX;
        if (p.RecoverObj(obj.obj, t)) engine::lua::EndScriptValues(obj.L, obj.obj);
      })
      .Params("obj", "token")
      .Method("Clear", &PrefabPoolUtil::Clear);
}
