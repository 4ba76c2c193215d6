/*
 * Runs the Lua host frame by frame under a virtual clock, with the test in control of when its
 * archive is there. SetUp points the static hooks of the loader and the host at members of the
 * fixture, and TearDown clears them again. A test usually writes scripts, packs them, holds the
 * archive, adds the host and runs frames until the start is done. Leaving out the holding step
 * makes the host ask for a load, whose callbacks the test can then call itself.
 */
#pragma once
// The Lua host on a real archive: scripts written to a temporary folder, packed into "Lua.txt"
// by tools/assetpack, served to the host as the shared loader would.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "core/base/AppFacade.h"
#include "core/lua/CustomLuaLoader.h"
#include "core/base/LuaFacade.h"
#include "core/lua/LuaMain.h"
#include "core/base/LuaPort.h"
#include "core/base/NoticeConst.h"
#include "engine/lua/Lua.h"
#include "engine/mvc/Mediator.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "platform/FPSText.h"
#include "tests/core/CoreTestFixture.h"

class ProgressRecorder : public engine::mvc::Mediator {
 public:
  explicit ProgressRecorder(std::vector<std::pair<int, float>>* out) : Mediator("LuaTestProgress"), out_(out) {}
  std::vector<std::string> ListNotificationInterests() const override { return {NoticeConst::LOADING_UPDATE_SCENE_PROGRESS}; }
  // Notes the frame along with the value, so tests can check when each step came. A notification
  // whose body is not a float is skipped.
  void HandleNotification(const engine::mvc::INotification& n) override {
    if (const float* v = n.BodyAs<float>()) out_->push_back({engine::Time::frameCount(), *v});
  }

 private:
  std::vector<std::pair<int, float>>* out_;
};

class LuaHostTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Each frame lasts 1/30 second, so spans of time can be counted in frames: 1.5 seconds are 45
    // frames.
    engine::Application::UseVirtualClock(1.0 / 30);
    LuaPort::ResetForTest();
    LuaFacade::fnNotification.Dispose();
    FPSText::isActiveFpsShow = false;
    FPSText::moreText.clear();
    luaDir = root / "lua";
    std::filesystem::create_directories(luaDir);
    // A null result tells the host that the archive is not loaded yet.
    CustomLuaLoader::archiveData = [this]() -> CustomLuaLoader::Bytes* { return held ? &archive : nullptr; };
    // Only the flag changes; the bytes stay in the member.
    CustomLuaLoader::disposeArchiveData = [this] { held = false; };
    // Nothing is loaded here. The callbacks are kept so that a test can finish or fail the request
    // when it chooses.
    LuaMain::loadArchive = [this](std::function<void()> done, std::function<void(const std::string&)> error) {
      ++loadRequests;
      pendingDone = std::move(done);
      pendingError = std::move(error);
    };
    AppFacade::instance()->RegisterMediator(std::make_shared<ProgressRecorder>(&progress));
  }

  void TearDown() override {
    if (host) engine::Destroy(host);
    host = nullptr;
    // Lets the destruction of the host finish while the hooks are still set. They capture this
    // fixture, so they must be cleared before it goes.
    engine::Application::RunFrame();
    CustomLuaLoader::archiveData = nullptr;
    CustomLuaLoader::disposeArchiveData = nullptr;
    LuaMain::loadArchive = nullptr;
    LuaPort::ResetForTest();
    LuaFacade::fnNotification.Dispose();
    CoreTest::TearDown();
  }

  void Script(const std::string& path, const std::string& text) {
    std::filesystem::path p = luaDir / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Packs the scripts with tools/assetpack and returns the bytes of "Lua.txt".
  CustomLuaLoader::Bytes Pack(const std::string& descriptorSet = {}) {
    std::filesystem::path src = root / "src", out = root / "package", list = root / "packed.txt";
    std::filesystem::create_directories(src);
    std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --src '" + src.string() + "' --lua '" + luaDir.string() +
                      "' --package '" + out.string() + "'";
    if (!descriptorSet.empty()) cmd += " --descriptor-set '" + descriptorSet + "' --descriptor-name schema.pb";
    // The tool's output is read back below: each line starts with a name and an md5, and the
    // packed file is stored under that md5.
    cmd += " > '" + list.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string name, md5;
      fields >> name >> md5;
      if (name == "Lua.txt") {
        std::ifstream f(out / md5, std::ios::binary);
        return CustomLuaLoader::Bytes(std::istreambuf_iterator<char>(f), {});
      }
    }
    // The failure does not stop the test, which goes on with empty bytes.
    ADD_FAILURE() << "assetpack wrote no Lua.txt";
    return {};
  }

  void HoldArchive(CustomLuaLoader::Bytes bytes) {
    archive = std::move(bytes);
    held = true;
  }

  LuaMain* AddHost() {
    host = engine::GameObject::Create("LMainApp");
    luaMain = host->AddComponent<LuaMain>();
    // Set before the first frame, so the end of the start can't be missed.
    luaMain->fnInitDone = [this] { ++initDone; };
    return luaMain;
  }

  // Gives up silently after maxFrames, so callers check initDone or isStart themselves.
  void RunUntilStarted(int maxFrames = 30) {
    for (int i = 0; i < maxFrames && initDone == 0; ++i) engine::Application::RunFrame();
  }

  // Evaluates a Lua expression by way of the global __v and pops it again, which leaves the stack
  // as it was. The host must already have its interpreter.
  template <class T>
  T Global(const std::string& expr) {
    lua_State* L = luaMain->luaState->L();
    luaMain->luaState->DoString("__v = " + expr);
    lua_getglobal(L, "__v");
    T v = engine::lua::Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return v;
  }

  std::filesystem::path luaDir;
  CustomLuaLoader::Bytes archive;
  bool held = false;
  int loadRequests = 0;
  std::function<void()> pendingDone;
  std::function<void(const std::string&)> pendingError;
  std::vector<std::pair<int, float>> progress;
  engine::GameObject* host = nullptr;
  LuaMain* luaMain = nullptr;
  int initDone = 0;
};

inline const char* kHeartbeatMain = R"(
Main = {}
Calls = { update = 0, late = 0, fixed = 0 }
function Main.Start(isDebug) StartArg = isDebug end
GameHeartbeat = {}
function GameHeartbeat.Update(dt, udt) Calls.update = Calls.update + 1; LastDt = dt; LastUdt = udt end
function GameHeartbeat.LateUpdate() Calls.late = Calls.late + 1 end
function GameHeartbeat.FixedUpdate(step) Calls.fixed = Calls.fixed + 1; LastStep = step end
)";
