// Script finalizers (newproxy(true), debug.setmetatable) run inside any allocation that starts a
// collection step, also while native code uses the API outside a protected call: what they raise
// reaches the native caller as a script error with the stack as it was, and what they push never
// meets a half-made object entry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/lua/Lua.h"

using namespace engine::lua;

namespace {

struct Box {
  int v = 0;
  int Get() const { return v; }
};

// Collection steps at every allocation, each one a whole cycle: an armed finalizer runs in the
// next allocation that checks the collector.
const char* kArm = R"(
collectgarbage("setpause", 100)
collectgarbage("setstepmul", 100000)
Ran = 0
function ArmRaising(msg)
  local p = newproxy(true)
  getmetatable(p).__gc = function() Ran = Ran + 1 error(msg, 0) end
end
function ArmRaisingTable(msg)
  debug.setmetatable({}, { __gc = function() end })  -- tables have no finalizers in 5.1
  local u = newproxy(false)
  debug.setmetatable(u, { __gc = function() Ran = Ran + 1 error(msg, 0) end })
end
function Noop() end
function Echo(x) return 1 end
Deep = { path = { fn = Noop } }
)";

class FinalizerErrorTest : public ::testing::Test {
 protected:
  State state;
  lua_State* L = state.L();

  void SetUp() override { state.DoString(kArm); }

  // Runs step until it throws the finalizer's error (each call allocates); the message, or "".
  std::string UntilRaised(const std::function<void(int)>& step) {
    for (int i = 0; i < 20000; ++i) {
      try {
        step(i);
      } catch (const LuaException& e) {
        lastTraceback = e.traceback();
        return e.message();
      }
    }
    return "";
  }
  std::string lastTraceback;
};

TEST_F(FinalizerErrorTest, ARaisingFinalizerDuringANativeCallersPushesIsAScriptErrorAndTheStackStaysBalanced) {
  struct Case {
    const char* name;
    const char* arm;
    std::function<void(State&, int)> step;
  };
  const Case cases[] = {
      {"LuaFunction::Call's arguments", "ArmRaising('fin:call')",
       [](State& s, int i) { s.GetFunction("Noop").Call(std::string("argument ") + std::to_string(i)); }},
      {"LuaFunction::Invoke's arguments", "ArmRaisingTable('fin:invoke')",
       [](State& s, int i) { (void)s.GetFunction("Echo").Invoke<int>(std::string("argument ") + std::to_string(i)); }},
      {"State::GetFunction", "ArmRaising('fin:getfunction')",
       [](State& s, int i) { (void)s.GetFunction("Deep.path.fn" + std::to_string(i % 7)); }},
      {"State::PushGlobal", "ArmRaising('fin:pushglobal')",
       [](State& s, int i) {
         lua_pushinteger(s.L(), 1);  // a value of the caller's below
         s.PushGlobal("Deep.path.x" + std::to_string(i));
         lua_pop(s.L(), 2);
       }},
  };
  for (const Case& c : cases) {
    state.DoString("Ran = 0 " + std::string(c.arm));
    ASSERT_EQ(lua_gettop(L), 0);
    std::string expected = std::string(c.arm).substr(std::string(c.arm).find('\'') + 1);
    expected.pop_back();
    expected.pop_back();
    std::string msg = UntilRaised([&](int i) { c.step(state, i); });
    EXPECT_EQ(msg, expected) << c.name;
    EXPECT_TRUE(lastTraceback.empty()) << c.name << ": raised outside any protected call";
    EXPECT_EQ(lua_gettop(L), 0) << c.name;
    // The state goes on: scripts run, the finalizer ran once.
    state.DoString("assert(Ran == 1) Next = (Next or 0) + 1");
    EXPECT_EQ(state.GetFunction("Echo").Invoke<int>(2), 1) << c.name;
  }
}

TEST_F(FinalizerErrorTest, UnderAScriptsPcallTheFinalizersErrorUnwindsTheNativeFramesAndKeepsItsMessage) {
  // A native function that calls back into the scripts with an argument: the push raises under
  // the script's pcall, through the native frame (whose objects are destroyed).
  static int destroyed = 0;
  struct Sentinel {
    ~Sentinel() { ++destroyed; }
  };
  destroyed = 0;
  Class<Box>(state, "Box").StaticMethod("Relay", +[](LuaFunction fn, int i) {
    Sentinel held;
    fn.Call(std::string("relay argument ") + std::to_string(i));
  });
  state.DoString(R"(
    ArmRaising('fin:relay')
    Result = nil
    for i = 1, 20000 do
      local ok, err = pcall(Box.Relay, Noop, i)
      if not ok then Result = err break end
    end
  )");
  EXPECT_EQ(state.GetTable("_G").Get<std::string>("Result"), "fin:relay");
  EXPECT_GE(destroyed, 1);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FinalizerErrorTest, AFinalizerThatPushesObjectsDuringAnObjectPushLeavesEveryEntryRight) {
  Class<Box>(state, "Box").Constructor<>().Field("v", &Box::v).Method("Get", &Box::Get);
  state.DoString(R"(
    Held = {}
    function ArmPushing()
      local p = newproxy(true)
      getmetatable(p).__gc = function()
        Ran = Ran + 1
        for i = 1, 300 do local b = Box() b.v = i Held[#Held + 1] = b end
      end
    end
    Kept = {}
    function Keep(b) Kept[#Kept + 1] = b end
    ArmPushing()
  )");
  std::vector<std::shared_ptr<Box>> boxes;
  LuaFunction keep = state.GetFunction("Keep");
  for (int i = 0; i < 2000 && state.GetTable("_G").Get<int>("Ran") == 0; ++i) {
    auto b = std::make_shared<Box>();
    b->v = 10000 + i;
    boxes.push_back(b);
    keep.Call(b);
  }
  ASSERT_EQ(state.GetTable("_G").Get<int>("Ran"), 1);
  // Every object the scripts hold is the one pushed for it.
  state.DoString(R"(
    for i, b in ipairs(Kept) do assert(b:Get() == 10000 + i - 1, 'kept ' .. i .. ' is ' .. b:Get()) end
    for i, b in ipairs(Held) do assert(b.v == i, 'held ' .. i) end
    assert(#Held == 300)
  )");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FinalizerErrorTest, FinalizersStayOpenToScripts) {
  state.DoString(R"(
    local p = newproxy(true)
    getmetatable(p).__gc = function() Finalized = true end
    p = nil
    collectgarbage("collect")
    assert(Finalized)
    assert(type(debug.setmetatable) == "function")
  )");
}

}  // namespace
