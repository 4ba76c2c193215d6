/*
 * Lets scripts remove areas, by instance id or by caster id, and read the live count; it offers
 * them no way to create one.
 */
#include "battle/field/AoeBindings.h"

#include "battle/field/AoeManager.h"
#include "engine/lua/ClassBinder.h"
#include "engine/lua/Lua.h"

void BindAoeManager(engine::lua::State& s) {
  using engine::lua::Class;
  Class<AoeManager>(s, "AoeManager")
      .Method("RemoveAoe", &AoeManager::RemoveAoe)
      .Params("aoeInsId")
      .Method("RemoveAoeByFromId", &AoeManager::RemoveAoeByFromId)
      .Params("fromId")
      .Property("aoeCount", +[](AoeManager& m) { return m.aoeCount(); });
}
