#include "tests/core/lua/LuaHostFixture.h"

namespace {

const char* kStepMain = R"(
Main = {}
function Main.Start() end
Frame = 0
GameHeartbeat = {}
function GameHeartbeat.Update() Frame = Frame + 1 end
function GameHeartbeat.LateUpdate() end
function GameHeartbeat.FixedUpdate() end
)";

// coroutine.step(n) on the host: NaN and anything below 1 wait one frame; a count beyond INT_MAX
// is an error of the script.
TEST_F(LuaHostTest, StepWaitsAtLeastOneFrameAndRefusesCountsBeyondInt) {
  Script("Main.lua", kStepMain);
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  ASSERT_EQ(initDone, 1);
  luaMain->luaState->DoString(R"(
Waited = {}
coroutine.start(function()
  for _, n in ipairs({0/0, 0.5, -3, 0, 1, 2, 2.9}) do
    local before = Frame
    coroutine.step(n)
    Waited[#Waited + 1] = tostring(Frame - before)
  end
end)
)");
  engine::Application::RunFrames(12);
  EXPECT_EQ(Global<std::string>("table.concat(Waited, ',')"), "1,1,1,1,1,2,2");

  // At the first wait the error reaches the starter of the coroutine; the task is finished and
  // its thread released.
  luaMain->luaState->DoString(R"(
Watch = setmetatable({}, { __mode = 'k' })
Ok, Err = pcall(coroutine.start, function() Watch[coroutine.running()] = true; coroutine.step(3e9) end)
)");
  EXPECT_FALSE(Global<bool>("Ok"));
  EXPECT_NE(Global<std::string>("Err").find("out of range"), std::string::npos) << Global<std::string>("Err");
  EXPECT_EQ(luaMain->luaState->tasks()->running(), 0);
  luaMain->luaState->DoString("collectgarbage('collect')");
  EXPECT_TRUE(Global<bool>("next(Watch) == nil"));

  // At a later wait it is logged as the script's exception, and the coroutine goes no further.
  logs.clear();
  luaMain->luaState->DoString(R"(
After = false
coroutine.start(function() coroutine.step() coroutine.step(1/0) After = true end)
)");
  engine::Application::RunFrames(3);
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "coroutine.step: inf frames is out of range"), 1);
  EXPECT_FALSE(Global<bool>("After"));
  EXPECT_EQ(luaMain->luaState->tasks()->running(), 0);
}

}  // namespace
