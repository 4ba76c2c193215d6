// The scripts' CsInfoToLuaUtil, called from real Lua: text files, transforms as three numbers,
// 32-bit and/or, touches mapped through the cameras, the clock and the log filter.
#include <filesystem>
#include <fstream>
#include <memory>

#include "assets/AssetVersion.h"
#include "core/base/GameVars.h"
#include "core/base/LuaMainState.h"
#include "core/module/CsInfoToLuaUtil.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UICamera.h"
#include "tests/core/CoreTestFixture.h"

namespace {

// Each test gets its own script state, and the tests drive the utility mostly through chunks run
// in it. Run executes a chunk for its effect. Lua evaluates one expression and brings the value
// back to C++. Three and Vec build on Lua and fold three numbers or a vector into one "x,y,z"
// string, so that one comparison covers all of them. SetGlobal hands native objects to the chunks
// under a name. The touch fixture further down adds an interface camera to the same setup.
class CsInfoToLuaUtilTest : public CoreTest {
 public:
  void SetUp() override {
    CoreTest::SetUp();
    engine::Screen::SetResolution(1280, 720);
    state = std::make_unique<LuaMainState>();
    engine::lua::RegisterEngineBindings(*state);
    RegisterCsInfoToLuaUtilBindings(*state);
  }
  // The script state is closed before the base fixture is torn down, the reverse of the order in
  // SetUp.
  void TearDown() override {
    state.reset();
    CoreTest::TearDown();
  }
  void Run(const std::string& chunk) { state->DoString(chunk, "=test"); }
  // The expression is assigned to the global __v, so only its first result survives; calls with
  // several results have to go through Three. The value is read before the pop, which leaves the
  // stack as it was found.
  template <class T>
  T Lua(const std::string& expr) {
    lua_State* L = state->L();
    state->DoString("__v = " + expr, "=expr");
    lua_getglobal(L, "__v");
    T v = engine::lua::Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return v;
  }
  // "x,y,z" of three results of a Lua call.
  std::string Three(const std::string& call) {
    return Lua<std::string>("(function(x, y, z) return string.format('%g,%g,%g', x, y, z) end)(" + call + ")");
  }
  std::string Vec(const std::string& expr) {
    return Lua<std::string>("(function(v) return string.format('%g,%g,%g', v.x, v.y, v.z) end)(" + expr + ")");
  }
  template <class T>
  void SetGlobal(const std::string& name, T* object) {
    engine::lua::Push(state->L(), object);
    lua_setglobal(state->L(), name.c_str());
  }
  // Only the quotes are added and nothing is escaped, so the path must not hold a character that
  // is special inside a Lua string.
  static std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

  std::unique_ptr<LuaMainState> state;
};

TEST_F(CsInfoToLuaUtilTest, SmallTextFilesAreWrittenReadAndCleared) {
  std::filesystem::path file = root / "notes" / "deep" / "a.txt";
  const std::string f = Quote(file);
  EXPECT_EQ(Lua<std::string>("CsInfoToLuaUtil.ReadStringFromLocal(" + f + ")"), "") << "a missing file reads empty";
  EXPECT_TRUE(Lua<bool>("CsInfoToLuaUtil.SaveStringToLocal('abc', " + f + ")")) << "its folders are made";
  EXPECT_EQ(Lua<std::string>("CsInfoToLuaUtil.ReadStringFromLocal(" + f + ")"), "abc");
  // The second save replaces "abc" instead of appending to it, and the multi-byte text must come
  // back byte for byte.
  EXPECT_TRUE(Lua<bool>("CsInfoToLuaUtil.SaveStringToLocal('中文 and more', " + f + ")"));
  EXPECT_EQ(Lua<std::string>("CsInfoToLuaUtil.ReadStringFromLocal(" + f + ")"), "中文 and more") << "whole content";
  Run("CsInfoToLuaUtil.ClearStringFromLocal(" + f + ")");
  EXPECT_EQ(Lua<std::string>("CsInfoToLuaUtil.ReadStringFromLocal(" + f + ")"), "");
  // A missing file also reads as an empty string, so the read above cannot tell clearing from
  // deleting; the file's existence has to be checked separately.
  EXPECT_TRUE(std::filesystem::exists(file)) << "cut to length 0, not removed";
  // pcall returns false and the error, and select(2, ...) keeps the error. Its text must name the
  // file that could not be cleared.
  EXPECT_EQ(Lua<std::string>("select(2, pcall(CsInfoToLuaUtil.ClearStringFromLocal, " + Quote(root / "none.txt") + "))")
                .find("none.txt") != std::string::npos,
            true)
      << "clearing a missing file fails to the script";
}

TEST_F(CsInfoToLuaUtilTest, AFailedSaveKeepsTheOldTextAndSaysSo) {
  std::filesystem::path file = root / "keep.txt";
  ASSERT_TRUE(CsInfoToLuaUtil::SaveStringToLocal("old text", file.string()));
  // The temporary file beside it cannot be made: the write fails before the old text is touched.
  std::filesystem::create_directories(root / "keep.txt.tmp");
  EXPECT_FALSE(Lua<bool>("CsInfoToLuaUtil.SaveStringToLocal('new text', " + Quote(file) + ")"));
  EXPECT_EQ(CsInfoToLuaUtil::ReadStringFromLocal(file.string()), "old text");
  // This count is taken before the next failing save on purpose: that path begins with this one,
  // so its error could match the same text.
  EXPECT_EQ(CountLogs(engine::LogType::Error, "SaveStringToLocal: " + file.string()), 1);

  // The parent of this path is a regular file, so the folder the save needs cannot be made.
  std::filesystem::path underFile = root / "keep.txt" / "child.txt";
  EXPECT_FALSE(CsInfoToLuaUtil::SaveStringToLocal("x", underFile.string())) << "a folder that is a file";
  EXPECT_EQ(CsInfoToLuaUtil::ReadStringFromLocal(file.string()), "old text");
}

TEST_F(CsInfoToLuaUtilTest, TransformsAreReadAndWrittenAsThreeNumbers) {
  engine::GameObject* parent = engine::GameObject::Create("P");
  // The offset and the scale differ from the defaults so that local and world values cannot be
  // confused.
  parent->transform()->localPosition = {10, 0, 0};
  parent->transform()->localScale = {2, 2, 2};
  engine::GameObject* child = engine::GameObject::Create("C");
  child->transform()->SetParent(parent->transform(), false);
  SetGlobal("t", child->transform());
  Run("CsInfoToLuaUtil.SetLocalPosition(t, 1, 2, 3)");
  EXPECT_EQ(Three("CsInfoToLuaUtil.GetLocalPosition(t)"), "1,2,3");
  // World position is the parent's position plus the scaled local one: 10 + 2*1 = 12, 2*2 = 4, 2*3
  // = 6.
  EXPECT_EQ(Three("CsInfoToLuaUtil.GetPosition(t)"), "12,4,6") << "through the parent";
  Run("CsInfoToLuaUtil.SetPosition(t, 20, 0, 0)");
  // Setting the world position is undone through the parent: (20 - 10) / 2 = 5.
  EXPECT_EQ(Three("CsInfoToLuaUtil.GetLocalPosition(t)"), "5,0,0");
  Run("CsInfoToLuaUtil.SetLocalScale(t, 0.5, 1, 4)");
  EXPECT_EQ(Three("CsInfoToLuaUtil.GetLocalScale(t)"), "0.5,1,4");
  // A nil transform reads as zeros and raises no error.
  EXPECT_EQ(Three("CsInfoToLuaUtil.GetLocalPosition(nil)"), "0,0,0");
}

TEST_F(CsInfoToLuaUtilTest, BitwiseAndOrOfUnsigned32BitValues) {
  // The wanted values are doubles because 2147483649 and 4294967294 lie above the signed 32-bit
  // maximum of 2147483647. A detour through a signed int would bring them back negative.
  struct Case {
    const char* expr;
    double want;
  };
  for (const Case& c : {Case{"CsInfoToLuaUtil.UintAandB(4294967295, 255)", 255},
                        Case{"CsInfoToLuaUtil.UintAorB(1, 2)", 3},
                        Case{"CsInfoToLuaUtil.UintAorB(2147483648, 1)", 2147483649.0},
                        Case{"CsInfoToLuaUtil.UintAandB(4294967295, 4294967294)", 4294967294.0}}) {
    EXPECT_EQ(Lua<double>(c.expr), c.want) << c.expr;
  }
}

// The two values without effect are tried from different states: 1 while the filter is Error and 7
// while it is Log. Each check therefore shows that the value set before it was kept.
TEST_F(CsInfoToLuaUtilTest, TheLogFilterSwitchesOnlyForThreeAndZero) {
  Run("CsInfoToLuaUtil.ChangeFilterLogType(0)");
  EXPECT_EQ(engine::Debug::filterLogType(), engine::LogType::Error);
  Run("CsInfoToLuaUtil.ChangeFilterLogType(1)");
  EXPECT_EQ(engine::Debug::filterLogType(), engine::LogType::Error) << "1 changes nothing";
  Run("CsInfoToLuaUtil.ChangeFilterLogType(3)");
  EXPECT_EQ(engine::Debug::filterLogType(), engine::LogType::Log);
  Run("CsInfoToLuaUtil.ChangeFilterLogType(7)");
  EXPECT_EQ(engine::Debug::filterLogType(), engine::LogType::Log);
}

TEST_F(CsInfoToLuaUtilTest, TheStopwatchLogsTheRealSecondsSinceItsStart) {
  engine::Application::RunFrames(3);
  float before = Lua<float>("CsInfoToLuaUtil.realtimeSinceStartup");
  EXPECT_FLOAT_EQ(before, engine::Time::realtimeSinceStartup());
  Run("CsInfoToLuaUtil.PrintRealTimeStart()");
  // With the time scale at 0 the scaled clock stands still, so only a stopwatch on real time can
  // report the half second that follows.
  engine::Time::SetTimeScale(0);
  engine::Application::RunSeconds(0.5);
  Run("CsInfoToLuaUtil.PrintRealTimeOver()");
  ASSERT_FALSE(logs.empty());
  const std::string& line = logs.back().text;
  // rfind with position 0 tests whether the line starts with the label. The number after it is cut
  // off by the label's size in bytes, which is right for multi-byte text too.
  ASSERT_EQ(line.rfind("耗时： ", 0), 0u) << line;
  EXPECT_NEAR(std::stof(line.substr(std::string("耗时： ").size())), 0.5, 0.05);
}

TEST_F(CsInfoToLuaUtilTest, UpdateFiguresComeFromTheVersionTable) {
  auto record = std::make_shared<com::orbix::proto::ResouceVersion>();
  record->set_version(1);
  record->set_svnversion(1);
  record->set_savetime("t");
  // Three files of 100, 200 and 300 bytes. The checks compare the script's figures with the
  // version table's own, so they prove the forwarding and not the arithmetic.
  for (int i = 0; i < 3; ++i) {
    auto* f = record->add_versionfiles();
    f->set_filename("f" + std::to_string(i) + ".txt");
    f->set_version(1);
    f->set_filemd5name("0123456789abcdef0123456789abcde" + std::to_string(i));
    f->set_forceupdate(false);
    f->set_size(100 * (i + 1));
  }
  AssetVersion::instance()->Init(record, nullptr);
  EXPECT_FLOAT_EQ(Lua<float>("CsInfoToLuaUtil.OldResourcePercent"), AssetVersion::instance()->OldResPercent());
  EXPECT_FLOAT_EQ(Lua<float>("CsInfoToLuaUtil.DownloadResSize"),
                  static_cast<float>(AssetVersion::instance()->DownloadFileSize()));
}

// The screen is 720 pixels high and the camera shows 2 * 360 = 720 units, so one pixel is one
// interface unit and the screen centre (640, 360) is the origin. The expected numbers in the touch
// tests rest on this.
class CsInfoTouchTest : public CsInfoToLuaUtilTest {
 public:
  void SetUp() override {
    CsInfoToLuaUtilTest::SetUp();
    // An interface camera: orthographic, 360 units half height, 100 units before the origin
    // looking along z.
    engine::GameObject* ui = engine::GameObject::Create("UICamera");
    ui->transform()->localPosition = {0, 0, -100};
    uiCam = ui->AddComponent<engine::Camera>();
    uiCam->orthographic = true;
    uiCam->orthographicSize = 360;
    ui->AddComponent<engine::UICamera>();
    GameVars::uiCamera = uiCam;
  }
  engine::Camera* uiCam = nullptr;
};

TEST_F(CsInfoTouchTest, TheCurrentTouchMapsIntoInterfaceSpace) {
  EXPECT_EQ(Vec("CsInfoToLuaUtil.UICameraTouchPos"), "0,0,0") << "no touch";
  engine::Input::SetTouches({{1, {740, 410}}});
  EXPECT_EQ(Vec("CsInfoToLuaUtil.UICameraTouchPos"), "740,410,0");
  // The touch is (740 - 640, 410 - 360) = (100, 50) from the centre, and depth 0 puts it at the
  // camera's own z of -100.
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchWorldPos()"), "100,50,-100") << "screen centre on the axis, depth 0";

  engine::GameObject* panel = engine::GameObject::Create("Panel");
  panel->transform()->localPosition = {40, 20, 0};
  panel->transform()->localScale = {2, 2, 2};
  SetGlobal("panel", panel);
  // The ray meets the panel's plane at (100, 50, 0). In the panel's space that is ((100 - 40) / 2,
  // (50 - 20) / 2) = (30, 15), with z 0 because the point lies on the plane.
  EXPECT_EQ(Vec("CsInfoToLuaUtil.ScreenPointToLocalPointInTransform(panel.transform)"), "30,15,0");
  // Here the world point keeps z -100 and is not projected onto the plane, so the scale of 2 makes
  // it -50.
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchLocalPos(panel)"), "30,15,-50") << "at the camera's depth";

  // A panel turned edge-on to the camera: the ray never meets its plane.
  panel->transform()->SetLocalEulerAngles({0, 90, 0});
  EXPECT_EQ(Vec("CsInfoToLuaUtil.ScreenPointToLocalPointInTransform(panel.transform)"), "0,0,0");
}

TEST_F(CsInfoTouchTest, TheNearestTouchToAnObjectWinsAndTheFirstOfATie) {
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->transform()->localPosition = {100, 0, 0};  // screen (740, 360)
  SetGlobal("target", target);
  engine::Input::SetMousePosition({5, 6, 0});
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchScenePos(target)"), "5,6,0") << "no finger: the pointer";

  // Touches 2, 3 and 4 are each 20 pixels from (740, 360), above, below and to the right. A later
  // touch must be strictly nearer to replace an earlier one.
  engine::Input::SetTouches({{1, {0, 0}}, {2, {740, 380}}, {3, {740, 340}}, {4, {760, 360}}});
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchScenePos(target)"), "740,380,0") << "equal distance: the earlier";
  engine::Input::SetTouches({{1, {0, 0}}, {2, {745, 361}}});
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchScenePos(target)"), "745,361,0");
  // This touch is about 27500 pixels away, farther than the distance the search starts from, so it
  // is never chosen and the result stays zero.
  engine::Input::SetTouches({{1, {20000, 20000}}});
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchScenePos(target)"), "0,0,0") << "none beat the start value";
  // Screen (0, 0) is (-640, -360, -100) in the world, and subtracting the target's x of 100 gives
  // -740.
  EXPECT_EQ(Vec("CsInfoToLuaUtil.GetUITouchLocalPos(target)"), "-740,-360,-100") << "the screen origin";
}

TEST_F(CsInfoTouchTest, AScenePointGoesToTheInterfaceThroughBothCameras) {
  EXPECT_EQ(Three("CsInfoToLuaUtil.ChangeScenePosToUIPos(1, 2, 3)"), "0,0,0") << "no main camera";
  // The interface camera moves to the origin, so its offset of -100 does not enter the expected z.
  uiCam->transform()->localPosition = {0, 0, 0};
  engine::GameObject* mainGo = engine::GameObject::Create("Main");
  mainGo->transform()->localPosition = {0, 0, -10};
  engine::Camera* main = mainGo->AddComponent<engine::Camera>();
  GameVars::mainCamera = main;
  // A point straight ahead lands on the screen centre: the interface origin.
  EXPECT_EQ(Three("CsInfoToLuaUtil.ChangeScenePosToUIPos(0, 0, 5)"), "0,0,1");
  // The point is 15 units ahead of the camera at z -10. At a half angle of 30 degrees the upper
  // edge of the view is 15 * tan(30) = 8.66 units up, which must land on the interface's upper
  // edge at y 360.
  float top = 15 * std::tan(30 * engine::Mathf::Deg2Rad);
  std::string out = Three("CsInfoToLuaUtil.ChangeScenePosToUIPos(0, " + std::to_string(top) + ", 5)");
  EXPECT_EQ(out.substr(0, 2), "0,");
  EXPECT_NEAR(std::stof(out.substr(2)), 360, 0.1) << out;
  // Behind the main camera the point's depth is not positive.
  EXPECT_EQ(Three("CsInfoToLuaUtil.ChangeScenePosToUIPos(0, 0, -20)").substr(4), "-20");
}

}  // namespace
