// A bad argument to the game's own bindings, from a script: the function named as the script
// calls it, the argument counted as the script wrote it.
#include <gtest/gtest.h>

#include <string>

#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"

namespace {

std::string ErrorOf(engine::lua::State& state, const std::string& chunk) {
  try {
    state.DoString(chunk);
  } catch (const engine::lua::LuaException& e) {
    return e.message();
  }
  return "";
}

TEST(BindingArgumentErrorTest, TheGamesBindingsNameTheFunctionAndCountAsTheScript) {
  engine::lua::State state;
  LuaBindings::Bind(state);
  struct Row {
    const char* script;
    const char* error;
  };
  const Row rows[] = {
      {"ModuleParams('Hello', 'open')", "bad argument #2 to 'ModuleParams' (number expected, got string)"},
      {"ModuleParams.New('Hello', 'open')", "bad argument #2 to 'ModuleParams.New' (number expected, got string)"},
      {"UrlManager.GetEffectSoundUrl({})", "bad argument #1 to 'UrlManager.GetEffectSoundUrl' (string expected, got table)"},
      {"local p = ModuleParams('Hello', ModuleParams.act_Open); p.ToString(5)",
       "calling 'ToString' on bad self (ModuleParams expected, got number)"},
  };
  for (const Row& r : rows) {
    std::string error = ErrorOf(state, r.script);
    EXPECT_NE(error.find(r.error), std::string::npos) << r.script << "\n  gave: " << error;
  }
  EXPECT_EQ(ErrorOf(state, "assert(ModuleParams('Hello', ModuleParams.act_Open).moduleName == 'Hello')"), "");
}

}  // namespace
