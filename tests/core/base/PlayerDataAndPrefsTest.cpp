// The player record and the preference helpers as the scripts reach them.
#include "core/base/CoreBaseBindings.h"
#include "core/base/GameDataManager.h"
#include "core/base/PlayerPrefsMacro.h"
#include "core/base/PlayerPrefsUtils.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/PlayerPrefs.h"
#include "tests/core/CoreTestFixture.h"

namespace {

// Registers only the core base bindings in a fresh Lua state, and clears the preferences and the
// player record, which outlive a single test.
class PlayerDataAndPrefsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::PlayerPrefs::DeleteAll();
    RegisterCoreBaseBindings(lua);
    GameDataManager::Inst()->Clear();
  }
  void TearDown() override {
    // The record belongs to a singleton, so the user id that the story key test sets must not
    // reach later tests.
    GameDataManager::Inst()->playerBaseData.userId = 0;
    GameDataManager::Inst()->Clear();
    CoreTest::TearDown();
  }
  bool Eval(const std::string& expr) {
    lua.DoString("__r = " + expr);
    lua_getglobal(lua.L(), "__r");
    // In Lua everything but nil and false counts as true, even 0, so expr should be a comparison.
    bool r = lua_toboolean(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return r;
  }
  engine::lua::State lua;
};

TEST_F(PlayerDataAndPrefsTest, ScriptsSeeThePlayerRecordWithItsInitialValues) {
  // d refers to the native record and is no snapshot: list data set from C++ further down is read
  // through the same d.
  lua.DoString("d = GameDataManager.Inst.playerBaseData");
  for (const char* expr :
       {"d.isLoginIn == false", "d.userId == 0", "d.name == nil", "d.sex == 1", "d.level == 1",
        "d.cancelSelectDis == 18", "d.autoSelectDis == 12", "d._cameraLevel == -1", "d._worlkMusic == ''",
        "d._needPlayRideRunMusic == false", "d.tempHeadBuffs == nil", "d.tempFightBuffs == nil",
        "d._funcIsSameTeam == nil", "GameDataManager.Inst == GameDataManager.Inst"})
    EXPECT_TRUE(Eval(expr)) << expr;

  lua.DoString("d:SyncLuaPlayerInfo()");
  EXPECT_TRUE(GameDataManager::Inst()->playerBaseData.isLoginIn);
  lua.DoString("GameDataManager.Inst:Clear()");
  EXPECT_FALSE(GameDataManager::Inst()->playerBaseData.isLoginIn);

  // Script functions kept in the record are called back natively.
  lua.DoString("d._funcIsSameTeam = function(a) return a == 7 end");
  // Passes 7 into the Lua function, which compares it with 7 and returns the result as a native
  // bool.
  EXPECT_TRUE(GameDataManager::Inst()->playerBaseData._funcIsSameTeam.Invoke<bool>(7));

  auto buff = std::make_shared<role::Buff>();
  GameDataManager::Inst()->playerBaseData.tempHeadBuffs = std::vector<std::shared_ptr<role::Buff>>{buff};
  EXPECT_TRUE(Eval("#d.tempHeadBuffs == 1"));
  GameDataManager::Inst()->playerBaseData.tempHeadBuffs.reset();
  // The singleton outlives this test's Lua state, so the script function is released here, while
  // that state still exists.
  GameDataManager::Inst()->playerBaseData._funcIsSameTeam = {};
}

TEST_F(PlayerDataAndPrefsTest, IntegerListsRoundTripThroughThePreferences) {
  lua.DoString("PlayerPrefsUtils.SetData('k', {3, 15, 7})");
  EXPECT_EQ(engine::PlayerPrefs::GetString("k"), "3_15_7");
  EXPECT_TRUE(Eval("table.concat(PlayerPrefsUtils.GetData('k'), ',') == '3,15,7'"));
  lua.DoString("PlayerPrefsUtils.SetData('k', {})");
  // The fallback "x" would come back if the key were missing, so an empty list is stored as empty
  // text. Reading it yields nil, the same as for an unknown key.
  EXPECT_EQ(engine::PlayerPrefs::GetString("k", "x"), "");
  EXPECT_TRUE(Eval("PlayerPrefsUtils.GetData('k') == nil"));
  EXPECT_TRUE(Eval("PlayerPrefsUtils.GetData('missing') == nil"));
  // Covers the minus sign and the largest 32-bit int.
  PlayerPrefsUtils::SetData("neg", {-4, 0, 2147483647});
  EXPECT_EQ(PlayerPrefsUtils::GetData("neg"), (std::vector<int>{-4, 0, 2147483647}));

  // Refused are empty parts, text that is no number, 2147483648, which is one above the int range
  // and must not wrap, and a doubled sign. The native failure reaches the script as a Lua error.
  for (const char* bad : {"1__2", "1_", "_1", "a", "1_x", "2147483648", "+-1"}) {
    engine::PlayerPrefs::SetString("bad", bad);
    EXPECT_THROW(lua.DoString("PlayerPrefsUtils.GetData('bad')"), engine::lua::LuaException) << bad;
  }
}

TEST_F(PlayerDataAndPrefsTest, KeyTableAndStoryKey) {
  // The constant's name and the stored key may differ; here the APP_ prefix is not part of the
  // key.
  EXPECT_TRUE(Eval("PlayerPrefsMacro.APP_IsMinPackage == 'IsMinPackage'"));
  EXPECT_TRUE(Eval("PlayerPrefsMacro.S_LumoraSDK_Old_User == 'old.user'"));
  EXPECT_TRUE(Eval("PlayerPrefsMacro.Sound_BGM_Volume == 'Sound_BGM_Volume'"));
  GameDataManager::Inst()->playerBaseData.userId = 42;
  // The key joins the current user id and the story id, 42 and 9, so players on one device keep
  // separate entries.
  EXPECT_TRUE(Eval("PlayerPrefsMacro.StoryObjectKey(9) == 'StoryObject_42_9'"));
}

}  // namespace
