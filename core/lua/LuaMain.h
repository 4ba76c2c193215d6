#pragma once
// The Lua host component: unpacks the script archive, creates the main state over five frames,
// runs "Main.lua", calls Main.Start and then the scripts' heartbeat every frame.
#include <functional>
#include <memory>
#include <string>

#include "core/lua/CustomLuaLoader.h"
#include "core/base/LuaMainState.h"
#include "engine/lua/LuaRef.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class LuaMain : public engine::Component {
 public:
  static inline engine::Ref<LuaMain> instance;
  // Binds the system's classes into a new state; handed over by the composition root before the
  // Lua start, so the host knows no subsystem.
  static inline std::function<void(engine::lua::State&)> registerBindings;
  static inline bool isDebug = false;
  static constexpr bool isLoadLuaZip = true;

  // How the host asks the shared loader for "Lua.txt" when it does not hold it yet: onDone when
  // it is loaded, onError with the reason when it failed.
  using ArchiveLoad = std::function<void(std::function<void()> onDone, std::function<void(const std::string&)> onError)>;
  static inline ArchiveLoad loadArchive;
  // Called when the scripts cannot start because "Lua.txt" could not be loaded or unpacked, with
  // the reason (already logged as an error); the composition root offers a retry there.
  static inline std::function<void(LuaMain& host, const std::string& reason)> onArchiveFailed;

  // Where the scripts' print goes, one line a call (a host writes it with its log, whatever the
  // log filter); empty: the engine log, as an info entry.
  static inline std::function<void(const std::string& line)> printLine;

  // The last start that failed, for a host that reports it: the reason (logged already), whether
  // a retry is offered (a missing or damaged "Lua.txt") or the start stopped for good (a script
  // error in "Main.lua" or Main.Start), and how many starts failed since the process began.
  struct StartFailure {
    std::string reason;
    bool retryOffered;
    int count;
  };
  static inline StartFailure lastStartFailure{};  // static storage: zero until a start fails

  std::string luaPath = "Main.lua";
  std::function<void()> fnInitDone;
  bool isStart = false;
  // Why Main.Start was not called (no function of that name), empty when it was; logged as an
  // error when the start passes it.
  std::string startMissing;
  std::unique_ptr<LuaMainState> luaState;
  engine::lua::LuaFunction funUpdate;
  engine::lua::LuaFunction funLateUpdate;
  engine::lua::LuaFunction funFixedUpdate;
  float nextUpdateMemoryTime = 0;
  float nextLuaGCCheckTime = 0;
  int gcIndex = 0;
  std::unique_ptr<CustomLuaLoader> luaLoader;

  LuaMain();
  ~LuaMain() override;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Removes destroyed engine objects from checkCount entries of the object table, from gcIndex.
  void Sweep(int checkCount);

 private:
  void OnArchiveLoaded();
  void ArchiveFailed(const std::string& reason);
  void ScriptFailed(const std::string& reason);
  engine::Task StartLua();
  engine::Task InitLua();
  engine::Task CreateLuaState();
  static void Progress(float value);
};
