/*
 * Follows the Lua host from its first frame to its destruction: the start spread over several
 * frames, the heartbeat calls into the scripts, the sweep of destroyed objects and the reports for
 * bad archives or failing scripts. Most tests pack a small Main.lua, hold the archive and run
 * frames until the start is done, then look at script globals, logs or the host's own fields.
 * Errors are expected to end up in the log and not to stop the frame loop. Later tests replace the
 * fixture's hooks with the shared loader and switch the host off.
 */
#include "tests/core/lua/LuaHostFixture.h"

#include "assets/AssetBundleEncrypt.h"
#include "engine/zip/ZipArchive.h"

namespace {

TEST_F(LuaHostTest, FiveFrameStartWithExactProgressSequence) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  ASSERT_EQ(initDone, 1);
  std::vector<float> values;
  for (auto& [frame, v] : progress) values.push_back(v);
  // The order counts as well as the values: 0.65 comes first, and 0.9 and 0.95 follow the steps of
  // the state creation.
  EXPECT_EQ(values, (std::vector<float>{0.65f, 0.67f, 0.8f, 0.82f, 0.85f, 0.87f, 0.9f, 0.95f}));
  // One progress value per frame of the state creation (five frames), then 0.9 and 0.95.
  std::vector<int> frames;
  for (auto& [frame, v] : progress) frames.push_back(frame);
  EXPECT_EQ(frames[1], frames[2]);  // 0.67 and 0.8 in one frame
  // From 0.82 on, each value comes exactly one frame after the one before it.
  for (size_t i = 3; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + (i == 2 ? 0 : 1)) << i;
  EXPECT_EQ(loadRequests, 0);  // the archive was already loaded: no second load
  EXPECT_FALSE(held);          // released after unpacking
  EXPECT_TRUE(luaMain->isStart);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Decode Lua Time \t"), 1);
  EXPECT_EQ(LuaMainState::instance(), luaMain->luaState.get());
}

TEST_F(LuaHostTest, ArchiveStepRunsInTheFirstStartFrame) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  AddHost();
  engine::Application::RunFrame();
  EXPECT_TRUE(luaMain->luaLoader);  // unpacked in the frame of the first start
  EXPECT_FALSE(held);
}

TEST_F(LuaHostTest, ArchiveLoadedLaterThroughTheLoader) {
  Script("Main.lua", kHeartbeatMain);
  CustomLuaLoader::Bytes bytes = Pack();
  AddHost();
  engine::Application::RunFrame();
  // No archive was held, so the first frame asked for one and unpacked nothing.
  ASSERT_EQ(loadRequests, 1);
  EXPECT_FALSE(luaMain->luaLoader);
  // The bytes must be in place before the callback runs, since the host fetches them through the
  // archive hook.
  HoldArchive(bytes);
  pendingDone();
  RunUntilStarted();
  EXPECT_EQ(initDone, 1);
}

TEST_F(LuaHostTest, MainStartReceivesTheDebugFlagTakenAtFirstStart) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  GameVars::isDebug = false;
  AddHost();
  engine::Application::RunFrame();
  GameVars::isDebug = true;  // too late: the copy was taken at first start
  RunUntilStarted();
  EXPECT_FALSE(Global<bool>("StartArg"));
  // In Lua nil == false is false, so this shows that a real false was passed and the argument was
  // not just left out.
  EXPECT_TRUE(Global<bool>("StartArg == false"));
}

TEST_F(LuaHostTest, HeartbeatCallsItsThreeFunctions) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  // The heartbeat may already have run by the time the start is seen to be done, so the test
  // compares differences and not totals.
  int before = Global<int>("Calls.update");
  int lateBefore = Global<int>("Calls.late");
  int fixedBefore = Global<int>("Calls.fixed");
  engine::Application::RunFrames(3);
  EXPECT_EQ(Global<int>("Calls.update") - before, 3);
  EXPECT_EQ(Global<int>("Calls.late") - lateBefore, 3);
  // Fixed steps have a length of their own and need not match the frames one to one, so only a
  // lower bound is checked.
  EXPECT_GE(Global<int>("Calls.fixed") - fixedBefore, 1);
  EXPECT_NEAR(Global<double>("LastDt"), engine::Time::deltaTime(), 1e-6);
  EXPECT_NEAR(Global<double>("LastUdt"), engine::Time::unscaledDeltaTime(), 1e-6);
  EXPECT_NEAR(Global<double>("LastStep"), engine::Time::fixedDeltaTime(), 1e-6);
}

TEST_F(LuaHostTest, HeartbeatRunsOnlyOnceMainStartReturned) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  AddHost();
  // Four frames are enough to create the interpreter but not to get through Main.Start.
  for (int i = 0; i < 4; ++i) engine::Application::RunFrame();
  ASSERT_TRUE(luaMain->luaState);
  EXPECT_FALSE(luaMain->isStart);
  RunUntilStarted();
  EXPECT_TRUE(luaMain->isStart);
}

TEST_F(LuaHostTest, ScriptErrorInHeartbeatIsLoggedAndTheNextFrameStillRuns) {
  // The wrapper counts the call first and clears FailNext before raising the error, so the failing
  // frame is counted and exactly one frame fails.
  Script("Main.lua", std::string(kHeartbeatMain) + R"(
local update = GameHeartbeat.Update
function GameHeartbeat.Update(dt, udt)
  update(dt, udt)
  if FailNext then FailNext = false; error('heartbeat broke') end
end
)");
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  luaMain->luaState->DoString("FailNext = true");
  int before = Global<int>("Calls.update");
  engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "heartbeat broke"), 1);
  engine::Application::RunFrame();
  // Two calls: the one that failed and the one in the frame after it.
  EXPECT_EQ(Global<int>("Calls.update") - before, 2);
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "heartbeat broke"), 1);
}

TEST_F(LuaHostTest, MissingHeartbeatFunctionsAreNotCalled) {
  // There is no GameHeartbeat table at all here, and the host must take that without logging
  // anything.
  Script("Main.lua", "Main = {} function Main.Start() end");
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  engine::Application::RunFrames(2);
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(LuaHostTest, FailingMainStartLeavesIsStartUnset) {
  Script("Main.lua", "Main = {} function Main.Start() error('start failed') end");
  HoldArchive(Pack());
  AddHost();
  // Runs well past the length of a normal start. The single log entry below shows that a failed
  // Main.Start is not tried again each frame.
  for (int i = 0; i < 15; ++i) engine::Application::RunFrame();
  EXPECT_FALSE(luaMain->isStart);
  EXPECT_EQ(initDone, 0);
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "start failed"), 1);
}

TEST_F(LuaHostTest, ModulesAreOpenedAndRegistered) {
  // A module that was not registered would show up in Found as "name=nil", so the comparison also
  // names the one at fault.
  Script("Main.lua", R"(
Main = {} function Main.Start() end
Found = {}
for _, name in ipairs({'pb', 'struct', 'lpeg', 'protobuf_c', 'socket.core', 'cjson', 'cjson.safe'}) do
  Found[#Found + 1] = name .. '=' .. type(package.loaded[name])
end
Required = type(require('socket.core')) .. type(require('cjson')) .. type(require('cjson.safe'))
Json = require('cjson').encode({1, 2})
Packed = struct.pack('<I2', 258)
Bits = bits.setbit(0, 31)
Match = lpeg.match(lpeg.P('ab'), 'abc')
)");
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  EXPECT_EQ(Global<std::string>("table.concat(Found, ',')"),
            "pb=table,struct=table,lpeg=table,protobuf_c=table,socket.core=table,cjson=table,cjson.safe=table");
  EXPECT_EQ(Global<std::string>("Required"), "tabletabletable");
  EXPECT_EQ(Global<std::string>("Json"), "[1,2]");
  // 258 is 0x0102, and the little-endian two-byte format puts the low byte first: 02 01.
  EXPECT_EQ(Global<std::string>("Packed"), std::string("\x02\x01", 2));
  // Bit 31 alone is 2147483648, one more than an int can hold, so it is read as a double.
  EXPECT_EQ(Global<double>("Bits"), 2147483648.0);
  // lpeg.match returns the position after the match: "ab" covers positions 1 and 2, which gives 3.
  EXPECT_EQ(Global<int>("Match"), 3);
  // Opening the modules and starting the scripts must leave nothing behind on the Lua stack.
  EXPECT_EQ(lua_gettop(luaMain->luaState->L()), 0);
}

TEST_F(LuaHostTest, BaseLibraryAndScriptTasksRunOnTheHost) {
  // Main.lua never requires this script, so BaseRan shows that the host runs it by itself.
  Script("QuenoLib/Init.lua", "BaseRan = true");
  Script("Main.lua", R"(
Main = {}
function Main.Start()
  TaskLog = {}
  coroutine.start(function()
    TaskLog[#TaskLog + 1] = 'a'
    coroutine.step()
    TaskLog[#TaskLog + 1] = 'b'
  end)
end
)");
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  EXPECT_TRUE(Global<bool>("BaseRan"));
  // The task writes 'b' only after its one-frame wait, so frames have to pass before the log is
  // complete.
  engine::Application::RunFrames(2);
  EXPECT_EQ(Global<std::string>("table.concat(TaskLog)"), "ab");
}

struct Probe : engine::Object {};

TEST_F(LuaHostTest, SweepOf400HeldObjectsInSlicesOf150) {
  Script("Main.lua", "Main = {} function Main.Start() end Held = {} function Hold(o) Held[#Held + 1] = o end");
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  engine::lua::Class<Probe>(*luaMain->luaState, "Probe");
  std::vector<std::unique_ptr<Probe>> probes;
  // The script function stores each object in a Lua table. That keeps the garbage collector from
  // dropping them, so a fall in the count comes from the sweep.
  engine::lua::LuaFunction hold = luaMain->luaState->GetLuaFunction("Hold");
  for (int i = 0; i < 400; ++i) {
    probes.push_back(std::make_unique<Probe>());
    hold.Call(probes.back().get());
  }
  engine::lua::ObjectTable& table = luaMain->luaState->objects();
  // The host may have objects of its own in the table, so the counts are measured against this
  // base.
  int base = table.count() - 400;
  // The probes are only marked; the vector still owns them, so their memory stays valid while the
  // sweep looks at them.
  for (auto& p : probes) p->MarkDestroyed();
  luaMain->gcIndex = table.size() - 400;  // start the walk at the first probe
  int first = luaMain->gcIndex;
  luaMain->Sweep(150);
  EXPECT_EQ(luaMain->gcIndex, first + 150);
  // The first slice removes 150 of the 400 probes and leaves 250.
  EXPECT_EQ(table.count(), base + 250);
  luaMain->Sweep(150);
  EXPECT_EQ(luaMain->gcIndex, first + 300);
  // Only 100 slots are left for this slice. It stops at the end of the table and does not spend
  // its other 50 steps at the beginning.
  luaMain->Sweep(150);
  EXPECT_EQ(luaMain->gcIndex, 0);  // reached the end: wraps to the start
  EXPECT_EQ(table.count(), base);
}

TEST_F(LuaHostTest, SweepRunsEvery1_5SecondsOr2SecondsWithTheFrameRateDisplay) {
  Script("Main.lua", "Main = {} function Main.Start() end");
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  // The times at which a sweep ran (nextLuaGCCheckTime moved) over some seconds.
  auto sweepTimes = [&](double seconds) {
    std::vector<float> times;
    float last = luaMain->nextLuaGCCheckTime;
    int frames = static_cast<int>(seconds * 30);
    for (int i = 0; i < frames; ++i) {
      engine::Application::RunFrame();
      // The sweep sets its next due time when it runs, so a changed value marks the frame of a
      // sweep.
      if (luaMain->nextLuaGCCheckTime != last) {
        last = luaMain->nextLuaGCCheckTime;
        times.push_back(last);
      }
    }
    return times;
  };
  std::vector<float> off = sweepTimes(6);
  ASSERT_GE(off.size(), 3u);
  // A sweep can only fall on a frame, and a frame lasts about 0.033 seconds, so the tolerance
  // leaves room for one frame of delay.
  for (size_t i = 1; i < off.size(); ++i) EXPECT_NEAR(off[i] - off[i - 1], 1.5f, 0.05f);
  FPSText::isActiveFpsShow = true;
  sweepTimes(2.5);  // settle on the display's rhythm
  std::vector<float> on = sweepTimes(8);
  ASSERT_GE(on.size(), 3u);
  for (size_t i = 1; i < on.size(); ++i) EXPECT_NEAR(on[i] - on[i - 1], 2.0f, 0.05f);
  EXPECT_NE(FPSText::moreText.find("Lua: "), std::string::npos);
  EXPECT_NE(FPSText::moreText.find("MB \nLuaObj: "), std::string::npos);
}

TEST_F(LuaHostTest, DamagedArchiveIsReportedAndTheDataStays) {
  Script("Main.lua", kHeartbeatMain);
  CustomLuaLoader::Bytes bytes = Pack();
  // A zip keeps its directory at the end, so cutting off the second half removes what is needed to
  // find the entries.
  bytes.resize(bytes.size() / 2);  // truncated
  HoldArchive(bytes);
  AddHost();
  // Several frames run, yet the error is expected once: the host doesn't report it again every
  // frame.
  for (int i = 0; i < 5; ++i) engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Error, "Lua.txt is damaged"), 1);
  EXPECT_TRUE(held);
  EXPECT_FALSE(luaMain->luaState);
}

TEST_F(LuaHostTest, MissingArchiveIsReported) {
  AddHost();
  engine::Application::RunFrame();
  ASSERT_EQ(loadRequests, 1);
  // The error is logged inside the callback itself, with no frame needed in between.
  pendingError("file not found");
  EXPECT_EQ(CountLogs(engine::LogType::Error, "cannot load Lua.txt"), 1);
  LuaMain::loadArchive = nullptr;
  // The first host has to be gone before AddHost overwrites the pointer to it.
  engine::Destroy(host);
  engine::Application::RunFrame();
  AddHost();
  engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Error, "no loader for Lua.txt"), 1);
}

TEST_F(LuaHostTest, MissingMainLuaIsReportedWithTheLoaderText) {
  // The packer refuses a script pack without "Main.lua", so this archive is made by hand, as the
  // packer makes one.
  engine::ZipWriter zip;
  std::string other = "x = 1";
  zip.Add("Other.lua", CustomLuaLoader::Bytes(other.begin(), other.end()));
  CustomLuaLoader::Bytes bytes = zip.Finish();
  AssetBundleEncrypt::EncryptZip(bytes, 4096);
  HoldArchive(std::move(bytes));
  AddHost();
  for (int i = 0; i < 12; ++i) engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "no find luaFile Main.lua"), 1);
  EXPECT_FALSE(luaMain->isStart);
}

TEST_F(LuaHostTest, DestroyEndsTheInterpreter) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  // This copy of the handle outlives the host. It must turn dead with the interpreter and not keep
  // it alive.
  engine::lua::LuaFunction update = luaMain->funUpdate;
  engine::Destroy(host);
  // Keeps TearDown from destroying the same object a second time.
  host = nullptr;
  engine::Application::RunFrame();
  EXPECT_FALSE(update.IsAlive());
  EXPECT_EQ(LuaMainState::instance(), nullptr);
  EXPECT_FALSE(LuaMain::instance);
}

}  // namespace

#include "assets/AssetReference.h"
#include "assets/GameLoader.h"

namespace {

TEST_F(LuaHostTest, ArchiveHeldByTheSharedLoaderIsTakenAndReleased) {
  Script("Main.lua", kHeartbeatMain);
  CustomLuaLoader::Bytes bytes = Pack();
  CustomLuaLoader::archiveData = nullptr;  // the real road: GameVars.loader
  CustomLuaLoader::disposeArchiveData = nullptr;
  LuaMain::loadArchive = nullptr;
  GameVars::loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
  ASSERT_TRUE(GameVars::loader);
  // Puts the bytes straight into the loader's cache under the converted name, so the host finds
  // them as already loaded and no file is read.
  GameVars::loader->GetDataCache()[LoadUtil::LoaderTools::ConvertUrl("Lua.txt")] =
      LoadUtil::AssetReference::Create(std::make_shared<LoadUtil::RawBytes>(bytes));
  AddHost();
  RunUntilStarted();
  EXPECT_EQ(initDone, 1);
  EXPECT_FALSE(GameVars::loader->IsLoadedData("Lua.txt"));  // released after unpacking
}

}  // namespace

#include "platform/HttpPostDingDingRobot.h"

namespace {

TEST_F(LuaHostTest, DisabledHostReportsAndEnablesItselfAgain) {
  Script("Main.lua", kHeartbeatMain);
  HoldArchive(Pack());
  AddHost();
  RunUntilStarted();
  luaMain->SetEnabled(false);
  // The component switches itself on again within the call, before any frame runs.
  EXPECT_TRUE(luaMain->enabled());
  EXPECT_TRUE(HttpPostDingDingRobot::instance);  // the reporter was created for the report
  // An inactive object, unlike a disabled component, is only set right when the next frame starts.
  host->SetActive(false);
  int before = Global<int>("Calls.update");
  engine::Application::RunFrame();  // active again from the start of the next frame
  EXPECT_TRUE(host->activeSelf());
  // The very frame that reactivates the object already runs the heartbeat, so no update is lost.
  EXPECT_EQ(Global<int>("Calls.update"), before + 1);  // the heartbeat goes on
}

}  // namespace
