/*
 * Runs the base classes' binders one after another on the Lua state it is given.
 */
#include "core/base/CoreBaseBindings.h"

void RegisterCoreBaseBindings(engine::lua::State& state) {
  BindLuaFacade(state);
  BindGameVars(state);
  BindGameVersion(state);
  BindLogEnableVars(state);
  BindNoticeConst(state);
  BindTavnoEditorDefine(state);
  BindAppFacade(state);
  BindTickUtils(state);
  BindGameDataManager(state);
  BindPlayerPrefs(state);
}
