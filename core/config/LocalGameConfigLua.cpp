/*
 * Exposes the file name and the key lookup to scripts; loading and SetJsonText are not bound here.
 */
#include "core/config/LocalGameConfig.h"
#include "core/config/CoreConfigBindings.h"
#include "engine/lua/Lua.h"

void BindLocalGameConfig(engine::lua::State& state) {
  engine::lua::Class<LocalGameConfig>(state, "LocalGameConfig")
      .StaticProperty("FILE_NAME", [] { return LocalGameConfig::FILE_NAME; })
      .StaticMethod("GetValue", &LocalGameConfig::GetValue)
      .Params("key");
}
