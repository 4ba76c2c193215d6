#pragma once
// A test tool: collects every engine log message on the screen, deletes and re-creates the folder
// "/LuaCode" under the persistent data path, and reads "Lua.txt" of the streaming assets. It
// destroys data, so scenes and templates can create it only in builds with CLIENT_EXAMPLE_TEST_TOOLS.
#include <string>

#include "engine/runtime/Task.h"
#include "engine/scene/GameObject.h"

class TestWrite : public engine::Component {
 public:
  std::string str;

  void Start() override;
  void OnDestroy() override;
  void OnGUI();

 private:
  engine::Task Run();
  int logId_ = 0;
};
