#pragma once
// The binding of a native module to one Lua object of the script module class its row names:
// the module's life-cycle triggers call the object's functions, with the object as self.
#include <any>
#include <string>

#include "engine/lua/LuaRef.h"
#include "engine/scene/GameObject.h"

class Module;

class LuaModuleProxy : public engine::Component {
 public:
  // The global Lua function "AddLuaComponent", looked up through the kept lookup when none is held
  // or the held one was released.
  static inline engine::lua::LuaFunction addLuaComponet;

  engine::lua::LuaTable luaObj;
  std::string luaClass;
  engine::lua::LuaFunction fnShow;
  engine::lua::LuaFunction fnClose;
  engine::lua::LuaFunction fnDispose;
  engine::lua::LuaFunction fnModuleAwake;
  engine::lua::LuaFunction fnEnterScene;
  engine::lua::LuaFunction fnOutScene;

  // Attaches a proxy to the module's object and makes the script object with
  // AddLuaComponent(object, luaClass); the object's "moduleIns" is the module. A missing
  // AddLuaComponent or a script error fails the call.
  static LuaModuleProxy* Create(const std::string& luaClass, Module* module);

  // Forwarded to the object's functions; an absent function is skipped.
  void ModuleAwake();
  void Show(const std::any& data);
  void Close();
  void Dispose();
  void EnterScene(float sceneId, float time);
  void OutScene(float sceneId, float time);

  // Releases every Lua reference.
  void Clear();
  void OnDestroy() override { Clear(); }

  // The function AddLuaComponent (looked up again when released).
  static const engine::lua::LuaFunction& AddLuaComponentFunction();
};
