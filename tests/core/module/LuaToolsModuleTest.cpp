// LuaTools' module callbacks, type test and records made from script tables; the multicast
// callbacks the scripts read and replace.
#include "core/lua/LuaTools.h"
#include "engine/lua/PropertyRegistry.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// The record type for the table conversion test: its fields are registered by name, and a script
// table is then copied into a new instance. The other tests in the file need no record. They pass
// modules to scripts and compare the notes the scripts leave, or ask for a module's type by class
// or by name.
struct RewardRow {
  int id = 0;
  float rate = 0;
  std::string name;
  std::vector<int> items;
};

class LuaToolsModuleTest : public ModuleTest {};

TEST_F(LuaToolsModuleTest, CallbacksTakeTheModuleAndTheRequest) {
  auto* m = engine::GameObject::Create("W")->AddComponent<Module>();
  m->SetModuleName("W");
  SetGlobal("mod", m);
  Run(R"LUA(
fnModule = LuaTools.Wrap_Action_Module(function(m) Note("module:" .. m.moduleName) end)
fnParams = LuaTools.wrap_Action_ModuleParams(function(p) Note("params:" .. p:ToString()) end)
fnModule(mod)
-- The scripts read a callback list, keep it, and write a wrapper back.
mod.onShow = fnModule
local old = mod.onShow
mod.onShow = function(m) old(m) Note("after") end
)LUA");
  // fnModule is already a wrapped callback, so this wraps it a second time; calling it must still
  // reach the script function just once.
  auto f = LuaTools::Wrap_Action_Module(state->GetFunction("fnModule"));
  f(m);
  LuaTools::wrap_Action_ModuleParams(state->GetFunction("fnParams"))(std::make_shared<ModuleParams>("W", 1));
  m->TriggerShow({});
  // In order: the call inside the chunk, the native call through f, the params callback, then
  // TriggerShow, where the replacement runs the old callback before adding its own note.
  EXPECT_EQ(LogText(), "module:W,module:W,params:close : W,module:W,after");
  // Assigning nil from a script empties the whole callback list.
  Run("mod.onShow = nil");
  EXPECT_TRUE(m->onShow.empty());
  EXPECT_FALSE(LuaTools::Wrap_Action_Module({})) << "no function, no callback";
}

TEST_F(LuaToolsModuleTest, IsTypeFollowsTheBaseClasses) {
  auto* w = engine::GameObject::Create("W")->AddComponent<UIWindow>();
  SetGlobal("win", w);
  EXPECT_TRUE(Lua<bool>("LuaTools.IsType(win, UIWindow)"));
  EXPECT_TRUE(Lua<bool>("LuaTools.IsType(win, Module)"));
  EXPECT_TRUE(Lua<bool>("LuaTools.IsType(win, 'BehaviourMediator')"));
  EXPECT_TRUE(Lua<bool>("LuaTools.IsType(win, 'Component')"));
  EXPECT_FALSE(Lua<bool>("LuaTools.IsType(win, UITopWindow)"));
  // A value that is no native object, or a name that is no known class, answers false and raises
  // no error.
  EXPECT_FALSE(Lua<bool>("LuaTools.IsType({}, Module)"));
  EXPECT_FALSE(Lua<bool>("LuaTools.IsType(win, 'NoSuchClass')"));
}

TEST_F(LuaToolsModuleTest, CreateDataFromLuaTruncatesNumbersAndFillsLists) {
  // The registration has to come before the conversion, because the names given here are the table
  // keys that get read.
  engine::lua::PropertyRegistry::Register<RewardRow>("RewardRow")
      .Property("id", &RewardRow::id)
      .Property("rate", &RewardRow::rate)
      .Property("name", &RewardRow::name)
      .List("items", &RewardRow::items);
  Run("row = { id = 3.9, rate = 0.25, items = { 7, 8.6, 9 }, extra = 'ignored' }");
  auto r = LuaTools::CreateDataFromLua<RewardRow>(state->GetTable("row"));
  ASSERT_TRUE(r);
  // Fractions are cut off, not rounded: 3.9 becomes 3 and, in the list, 8.6 becomes 8. The key
  // "extra" has no field and is skipped.
  EXPECT_EQ(r->id, 3);
  EXPECT_FLOAT_EQ(r->rate, 0.25f);
  EXPECT_EQ(r->name, "") << "a key the table lacks keeps the constructed value";
  EXPECT_EQ(r->items, (std::vector<int>{7, 8, 9}));
  Run("bad = { id = 'x' }");
  // Text that is no number is an error for an int field; it does not become 0.
  EXPECT_THROW(LuaTools::CreateDataFromLua<RewardRow>(state->GetTable("bad")), std::exception);
}

}  // namespace
