/*
 * Starts the game's scripts and drives them from the engine's frame callbacks. Start finds or
 * loads the script archive, OnArchiveLoaded unpacks it, and the coroutine StartLua builds the
 * state, runs the main script and calls Main.Start, with frame breaks in between. Update,
 * LateUpdate and FixedUpdate do nothing until isStart is set near the end of that path. A failed
 * archive or start script is recorded in lastStartFailure. OnDestroy releases the script functions
 * before the state they belong to.
 */
#include "core/lua/LuaMain.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/base/AppFacade.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "core/lua/CachedFiles.h"
#include "core/lua/LuaIterationWrap.h"
#include "core/lua/LuaTablePackWrap.h"
#include "core/base/NoticeConst.h"
#include "engine/runtime/Application.h"
#include "engine/lua/DelegateFactory.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaModules.h"
#include "engine/lua/Protect.h"
#include "engine/lua/ScriptTasks.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "platform/EnumPrintDotType.h"
#include "platform/FPSText.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/PrintDotManager.h"

namespace {
const char* Flag(bool v) { return v ? "True" : "False"; }

// The frames of coroutine.step(n): one for NaN and for anything below 1; more than INT_MAX is an
// error of the calling script.
int StepFrames(double amount) {
  // The negated test also catches NaN, for which "amount < 1" would be false. 0.5 gives 1 frame
  // and 2.9 gives 2.
  if (!(amount >= 1)) return 1;
  if (amount > static_cast<double>(INT_MAX))
    throw engine::lua::ScriptError("coroutine.step: " + engine::StringUtil::Text(amount) + " frames is out of range");
  return static_cast<int>(amount);
}

// The parameters are taken by value so that they live in the coroutine's own frame; references
// could dangle once the caller has returned during a wait.
engine::Task WaitThenResume(engine::lua::ScriptWait wait, int frames, std::function<void()> resume) {
  using Kind = engine::lua::ScriptWait::Kind;
  if (wait.kind == Kind::Frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  } else if (wait.kind == Kind::Seconds) {
    co_await engine::WaitForSeconds{static_cast<float>(wait.amount)};
  } else {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(wait.amount)};
  }
  resume();
}
// The scripts' print: its arguments through tostring, joined by tabs, as one line to the host's
// printLine or the engine log.
// A raising __tostring unwinds the text with the error (Lua is built as C++).
int LogPrint(lua_State* L) {
  return engine::lua::Protect(L, [L] {
    int n = lua_gettop(L);
    std::string text;
    // tostring stays on top of the stack between rounds: each round pushes a copy of it and one
    // argument, the call replaces both with the result, and the pop removes that again.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
      lua_pushvalue(L, -1);
      lua_pushvalue(L, i);
      lua_call(L, 1, 1);
      size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      if (!s) throw engine::lua::ScriptError("'tostring' must return a string to 'print'");
      if (i > 1) text += '\t';
      text.append(s, len);
      lua_pop(L, 1);
    }
    if (LuaMain::printLine) LuaMain::printLine(text);
    else engine::Debug::Log(text);
    return 0;
  });
}

// What the scripts hold instead of a function Main.Start.
std::string WhyNoStart(const engine::lua::State& s, const std::string& file) {
  // Main is examined before Main.Start, so the message names the outermost part that is missing or
  // of the wrong type.
  lua_State* L = s.L();
  s.PushGlobal("Main");
  int mainType = lua_type(L, -1);
  lua_pop(L, 1);
  if (mainType == LUA_TNIL) return "\"" + file + "\" defines no global table Main";
  if (mainType != LUA_TTABLE) return std::string("Main is a ") + lua_typename(L, mainType) + ", not a table";
  s.PushGlobal("Main.Start");
  int startType = lua_type(L, -1);
  lua_pop(L, 1);
  if (startType == LUA_TNIL) return "the table Main has no Start";
  return std::string("Main.Start is a ") + lua_typename(L, startType) + ", not a function";
}

}  // namespace

LuaMain::LuaMain() { instance = this; }

LuaMain::~LuaMain() {
  // Only the registered instance clears the pointer, so destroying an older LuaMain leaves a newer
  // one in place.
  if (instance.get() == this) instance.reset();
}

void LuaMain::Progress(float value) {
  if (AppFacade* f = AppFacade::instance()) f->SendNotification(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, value);
}

void LuaMain::Start() {
  isDebug = GameVars::isDebug;
  Progress(0.65f);
  if (CustomLuaLoader::ArchiveData()) {
    OnArchiveLoaded();
    return;
  }
  // The host's own loadArchive comes first; without it the shared loader is wrapped in the same
  // two-callback form, and its list of failed urls is cut to the first.
  ArchiveLoad load = loadArchive;
  if (!load && GameVars::loader) {
    load = [](std::function<void()> onDone, std::function<void(const std::string&)> onError) {
      GameVars::loader->Load(
          CustomLuaLoader::kArchiveName,
          [onDone, onError] {
            // A cache copy is used only when a verified record vouches for its bytes.
            if (CachedFiles::CheckLoaded({CustomLuaLoader::kArchiveName})) onDone();
            else onError("the cached copy was refused");
          },
          {}, {},
          [onError](const std::vector<std::string>& urls) { onError("failed: " + (urls.empty() ? std::string() : urls.front())); }, 0, 0,
          false);
    };
  }
  if (!load) {
    ArchiveFailed("no loader for " + CustomLuaLoader::kArchiveName);
    return;
  }
  // The load may finish after this object is gone, so both callbacks test the reference before
  // using it.
  engine::Ref<LuaMain> self(this);
  load(
      [self] {
        if (self) self->OnArchiveLoaded();
      },
      [self](const std::string& reason) {
        if (self) self->ArchiveFailed("cannot load " + CustomLuaLoader::kArchiveName + ": " + reason);
      });
}

void LuaMain::ArchiveFailed(const std::string& reason) {
  engine::Debug::LogError("LuaMain: the scripts cannot start: " + reason);
  // The failure is recorded and the script loader dropped before the callback runs, so a handler
  // sees the finished failure state.
  lastStartFailure = {reason, static_cast<bool>(onArchiveFailed), lastStartFailure.count + 1};
  luaLoader.reset();
  if (onArchiveFailed) onArchiveFailed(*this, reason);
}

void LuaMain::OnArchiveLoaded() {
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::START_INIT_LUA);
  luaLoader = std::make_unique<CustomLuaLoader>();
  try {
    luaLoader->DecodeLuaZip();
  } catch (const std::exception& e) {
    ArchiveFailed(CustomLuaLoader::kArchiveName + " is damaged: " + e.what());
    return;
  }
  StartCoroutine(StartLua());
}

void LuaMain::ScriptFailed(const std::string& reason) {
  engine::Debug::LogException("LuaMain: the scripts stopped the start: " + reason);
  lastStartFailure = {reason, false, lastStartFailure.count + 1};
}

engine::Task LuaMain::StartLua() {
  co_await engine::NextFrame{};
  // A script error here stops the start for good: it is logged and kept for the host.
  std::string failed;
  try {
    co_await InitLua();
  } catch (const std::exception& e) {
    failed = e.what();
  }
  if (!failed.empty()) {
    ScriptFailed(failed);
    co_return;
  }
  Progress(0.9f);
  co_await engine::NextFrame{};
  if (LuaMainState* state = LuaMainState::instance()) {
    engine::lua::LuaFunction start = state->GetLuaFunction("Main.Start");
    // A missing Main.Start does not end the start: the reason is kept in startMissing, and isStart
    // and fnInitDone still follow. An error thrown inside Main.Start does end it, leaving isStart
    // unset by this run.
    if (!start.IsAlive()) {
      startMissing = WhyNoStart(*state, luaPath);
      engine::Debug::LogError("LuaMain: no Main.Start to call: " + startMissing);
    }
    try {
      if (start.IsAlive()) start.Call(isDebug);
    } catch (const std::exception& e) {
      ScriptFailed(std::string("Main.Start: ") + e.what());
      co_return;
    }
  }
  Progress(0.95f);
  isStart = true;
  co_await engine::NextFrame{};
  if (fnInitDone) {
    // Moved out before the call, so the callback runs once and may set a new fnInitDone without
    // having it cleared afterwards.
    auto done = std::move(fnInitDone);
    fnInitDone = nullptr;
    done();
  }
}

engine::Task LuaMain::InitLua() {
  co_await CreateLuaState();
  luaState->DoFile(luaPath);
  // The heartbeat functions are looked up once, after the main script has had the chance to define
  // them; the frame methods skip one that is not alive.
  funUpdate = luaState->GetLuaFunction("GameHeartbeat.Update");
  funLateUpdate = luaState->GetLuaFunction("GameHeartbeat.LateUpdate");
  funFixedUpdate = luaState->GetLuaFunction("GameHeartbeat.FixedUpdate");
}

// Modules, bindings, tasks and delegates all go in before s.Start runs the base scripts, so those
// can use them while loading. The frame breaks spread the work out while the progress climbs from
// 0.67 to 0.87.
engine::Task LuaMain::CreateLuaState() {
  luaState = std::make_unique<LuaMainState>();
  LuaMainState& s = *luaState;
  s.OpenModule("pb", engine::lua::luaopen_pb);
  s.OpenModule("struct", engine::lua::luaopen_struct);
  s.OpenModule("lpeg", luaopen_lpeg);
  s.OpenModule("protobuf_c", engine::lua::luaopen_protobuf_c);
  s.OpenModule("socket.core", luaopen_socket_core);
  s.Preload("socket.core", luaopen_socket_core);
  s.OpenToLoaded("cjson", luaopen_cjson);
  s.OpenToLoaded("cjson.safe", luaopen_cjson_safe);
  lua_register(s.L(), "print", LogPrint);
  s.SetTop(0);
  co_await engine::NextFrame{};

  Progress(0.67f);
  if (registerBindings) registerBindings(s);
  Progress(0.8f);
  co_await engine::NextFrame{};

  engine::Ref<LuaMain> self(this);
  engine::lua::ScriptTasks::Register(s, [self](const engine::lua::ScriptWait& wait, std::function<void()> resume) {
    // The count is worked out before the coroutine exists, so an out-of-range value raises its
    // error in the script that asked for the wait.
    int frames = wait.kind == engine::lua::ScriptWait::Kind::Frames ? StepFrames(wait.amount) : 0;
    if (self) self->StartCoroutine(WaitThenResume(wait, frames, std::move(resume)));
  });
  LuaIterationWrap::Register(s);
  LuaTablePackWrap::Register(s.L());
  Progress(0.82f);
  co_await engine::NextFrame{};

  engine::lua::DelegateFactory::Init(s);
  Progress(0.85f);
  co_await engine::NextFrame{};

  s.Start(CustomLuaLoader::baseLibFolder);
  Progress(0.87f);
  co_await engine::NextFrame{};
}

void LuaMain::Update() {
  if (!luaState || !isStart || !funUpdate.IsAlive()) return;
  funUpdate.Call(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void LuaMain::LateUpdate() {
  if (!luaState || !isStart) return;
  // The collect step and the sweep run even when the script's LateUpdate fails.
  struct AfterLateUpdate {
    LuaMain* self;
    ~AfterLateUpdate() {
      // The script's LateUpdate may have led to OnDestroy, which takes the state away, so it is
      // tested again here.
      if (!self->luaState) return;
      self->luaState->Collect();
      float now = engine::Time::realtimeSinceStartup();
      if (FPSText::isActiveFpsShow) {
        // While the FPS text is shown, this return also holds back the sweep, which then follows
        // the text's two-second pace instead of its own 1.5 seconds.
        if (now < self->nextUpdateMemoryTime) return;
        self->nextUpdateMemoryTime = now + 2.0f;
        char mb[32];
        std::snprintf(mb, sizeof mb, "%.2f", self->luaState->MemoryKB() / 1024.0);
        FPSText::moreText = std::string("Lua: ") + mb + "MB \nLuaObj: " + std::to_string(self->luaState->objects().count());
      }
      if (now > self->nextLuaGCCheckTime) {
        self->Sweep(150);
        self->nextLuaGCCheckTime = now + 1.5f;
      }
    }
  } after{this};
  if (funLateUpdate.IsAlive()) funLateUpdate.Call();
}

void LuaMain::FixedUpdate() {
  if (!luaState || !isStart || !funFixedUpdate.IsAlive()) return;
  funFixedUpdate.Call(engine::Time::fixedDeltaTime());
}

// Checks a slice of the object table and goes on from there next time, which bounds the cost of
// one call. With 400 slots and a count of 150, the calls cover 0 to 149, 150 to 299 and 300 to
// 399, then start again at 0. If the table has shrunk below gcIndex, the loop is skipped and the
// index returns to 0.
void LuaMain::Sweep(int checkCount) {
  if (!luaState) return;
  engine::lua::ObjectTable& table = luaState->objects();
  int size = table.size();
  int end = std::min(gcIndex + checkCount, size);
  for (int i = gcIndex; i < end; ++i)
    if (table.IsDestroyedAt(i)) table.RemoveAt(i);
  gcIndex = end == size ? 0 : end;
}

// Reports the disabling and, unless destruction is under way, switches the component and its
// object back on, since the scripts depend on its frame callbacks.
void LuaMain::OnDisable() {
  engine::GameObject* go = gameObject();
  HttpPostDingDingRobot* reporter = HttpPostDingDingRobot::CreatePost();
  std::string text = std::string("LuaMain OnDisable gameObject.activeSelf:") + Flag(go && go->activeSelf()) +
                     " gameObject.activeInHierarchy:" + Flag(go && go->activeInHierarchy()) + " enabled:" + Flag(enabled());
  if (reporter) reporter->SendErrorReport(text);
  if (destroyRequested() || (go && go->IsDestroyed())) return;  // on the way to destruction
  SetEnabled(true);
  if (go) {
    go->SetActive(true);
    // While the object is being deactivated the engine ignores a re-activation; do it at the
    // start of the next frame.
    engine::Ref<engine::GameObject> object(go);
    // The hook needs its own id to remove itself after one run, but Add returns the id only once
    // the lambda exists, so both share this holder.
    auto id = std::make_shared<int>(0);
    *id = engine::FrameHooks::Add([object, id] {
      engine::FrameHooks::Remove(*id);
      if (object && !object->activeSelf()) object->SetActive(true);
    });
  }
}

void LuaMain::OnDestroy() {
  if (instance.get() == this) instance.reset();
  funUpdate.Dispose();
  funLateUpdate.Dispose();
  funFixedUpdate.Dispose();
  if (luaState && engine::Application::isShuttingDown()) {
    // The state closes after the network and the workers have stopped and dropped what they held.
    std::shared_ptr<LuaMainState> held(std::move(luaState));
    // luaState is already empty at this point, so the frame methods stop at their first test,
    // while the captured pointer keeps the state alive until the late stage.
    engine::Application::AddShutdownStep(engine::Application::ShutdownStage::Late, [held] { held->Destroy(); });
  } else if (luaState) {
    luaState->Destroy();
    luaState.reset();
  }
  if (HttpPostDingDingRobot* reporter = HttpPostDingDingRobot::CreatePost()) reporter->SendErrorReport("LuaMain OnDestroy");
}
