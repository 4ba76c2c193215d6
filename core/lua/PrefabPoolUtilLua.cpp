#include "core/lua/CoreLuaBindings.h"
#include "core/lua/PrefabPoolUtil.h"
#include "engine/lua/Lua.h"

void BindPrefabPoolUtil(engine::lua::State& state) {
  engine::lua::Class<PrefabPoolUtil>(state, "PrefabPoolUtil")
      .Constructor<const std::string&>()
      .Method("LoadGameObject", +[](PrefabPoolUtil& p, const std::string& bundleUrl, std::optional<std::string> name) {
        return p.LoadGameObject(bundleUrl, name.value_or(""));
      })
      .Method("RecoverObj", &PrefabPoolUtil::RecoverObj)
      .Method("Clear", &PrefabPoolUtil::Clear);
}
