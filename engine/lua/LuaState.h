#pragma once
// A Lua 5.1 state with the layer's pieces: the object table, protected calls with tracebacks,
// the file loader behind do-file and require, module registration and dotted global lookup.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "engine/lua/LuaException.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/ObjectTable.h"

namespace engine::lua {

struct ClassData;
class ScriptTasks;

class State {
 public:
  State();
  virtual ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The current main state: the newest state that is not disposed.
  static State* main();
  // The state that owns L (any of its threads), or null.
  static State* Of(lua_State* L);

  lua_State* L() const { return L_; }
  bool disposed() const { return L_ == nullptr; }
  ObjectTable& objects() { return *objects_; }
  const std::shared_ptr<detail::StateLife>& life() const { return life_; }

  // Runs the script file through the current file loader. A missing file or a script error
  // throws LuaException.
  void DoFile(const std::string& fileName);
  // Runs a chunk of source.
  void DoString(std::string_view chunk, const std::string& chunkName = "chunk");

  // The global function or table of a dotted name ("GameHeartbeat.Update"); empty when absent.
  LuaFunction GetFunction(std::string_view dottedName) const;
  LuaTable GetTable(std::string_view dottedName) const;
  // Pushes the value of a dotted global name (nil when any part is missing).
  void PushGlobal(std::string_view dottedName) const;
  // Creates (or gets) the nested global tables of a dotted name and pushes the last one.
  void PushNamespace(std::string_view dottedName) const;
  LuaTable NewTable() const;

  // Calls open(name) and stores its result in package.loaded[name] when it gave a table and the
  // opener did not store one itself.
  void OpenModule(const char* name, lua_CFunction open);
  // package.preload[name] = open
  void Preload(const char* name, lua_CFunction open);
  // registry._LOADED[name] = open(name)
  void OpenToLoaded(const char* name, lua_CFunction open);

  // The layer's own start: runs the base library "QuenoLib/Init" when the loader has it.
  void Start(const std::string& baseFolder);
  bool started() const { return started_; }

  // Memory used by the interpreter in kilobytes.
  int MemoryKB() const;
  void SetTop(int top);
  // Frees the reference slots dropped off the main thread and releases the object entries whose
  // userdata Lua collected. Main thread, once a frame.
  void Collect();

  // Disposes the interpreter: every reference turns dead, every bound object is dropped.
  void Dispose();

  // Protected call of the function below nargs arguments on the top of L's stack; on a script
  // error throws LuaException (message and traceback). Leaves nresults results.
  void PCall(lua_State* L, int nargs, int nresults);
  // Pushes the error handler used by PCall (index for lua_pcall).
  void PushErrorHandler(lua_State* L) const;
  // Builds the exception after lua_pcall failed with the message on top (pops it).
  LuaException TakeError(lua_State* L, int status);

  // Per-state data of the class binder.
  std::vector<std::unique_ptr<ClassData>>& classes() { return classes_; }
  ScriptTasks* tasks() const { return tasks_.get(); }
  void SetTasks(std::unique_ptr<ScriptTasks> tasks);

 private:
  void InstallLoader();

  static State* main_;
  lua_State* L_ = nullptr;
  std::shared_ptr<detail::StateLife> life_;
  std::unique_ptr<ObjectTable> objects_;
  std::vector<std::unique_ptr<ClassData>> classes_;
  std::unique_ptr<ScriptTasks> tasks_;
  bool started_ = false;
};

// The text of debug.traceback for the stack of L from level firstLevel on (24 levels at most).
std::string StackTraceback(lua_State* L, int firstLevel);

}  // namespace engine::lua
