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

struct FinBox {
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
  // Each case makes ready what it calls, then the collector restarts: the first allocation of the
  // native call (its first push) runs the finalizer, outside any protected call.
  struct Case {
    const char* name;
    const char* arm;
    const char* expected;
    std::function<std::function<void()>(State&)> prepare;
    int callerValues = 0;  // the caller's slots, which stay (Lua's reset may have cleared them)
  };
  const Case cases[] = {
      {"LuaFunction::Call's arguments", "ArmRaising('fin:call')", "fin:call",
       [](State& s) -> std::function<void()> {
         LuaFunction f = s.GetFunction("Noop");
         return [f] { f.Call(std::string("a new argument")); };
       }},
      {"LuaFunction::Invoke's arguments", "ArmRaisingTable('fin:invoke')", "fin:invoke",
       [](State& s) -> std::function<void()> {
         LuaFunction f = s.GetFunction("Echo");
         return [f] { (void)f.Invoke<int>(std::string("another new argument")); };
       }},
      {"State::GetFunction", "ArmRaising('fin:getfunction')", "fin:getfunction",
       [](State& s) -> std::function<void()> { return [&s] { (void)s.GetFunction("Deep.path.fresh1"); }; }},
      {"State::PushGlobal", "ArmRaising('fin:pushglobal')", "fin:pushglobal",
       [](State& s) -> std::function<void()> {
         return [&s] {
           lua_pushinteger(s.L(), 1);  // a value of the caller's below
           s.PushGlobal("Deep.path.fresh2");
           lua_pop(s.L(), 2);
         };
       },
       1},
  };
  for (const Case& c : cases) {
    // A finalizer that raised leaves the collector's cycle unfinished: finish it first.
    state.DoString("collectgarbage('collect') collectgarbage('stop') Ran = 0 " + std::string(c.arm));
    std::function<void()> step = c.prepare(state);
    ASSERT_EQ(lua_gettop(L), 0);
    lua_gc(L, LUA_GCRESTART, 0);
    std::string msg;
    try {
      step();
    } catch (const LuaException& e) {
      msg = e.message();
      EXPECT_TRUE(e.traceback().empty()) << c.name << ": raised outside any protected call";
    }
    EXPECT_EQ(msg, c.expected) << c.name;
    EXPECT_EQ(lua_gettop(L), c.callerValues) << c.name;
    lua_settop(L, 0);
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
  Class<FinBox>(state, "Box").StaticMethod("Relay", +[](LuaFunction fn, int i) {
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
  Class<FinBox>(state, "Box").Constructor<>().Field("v", &FinBox::v).Method("Get", &FinBox::Get);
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
  std::vector<std::shared_ptr<FinBox>> boxes;
  LuaFunction keep = state.GetFunction("Keep");
  for (int i = 0; i < 2000 && state.GetTable("_G").Get<int>("Ran") == 0; ++i) {
    auto b = std::make_shared<FinBox>();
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
