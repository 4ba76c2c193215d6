#pragma once
// Binds a scene object to a Lua object and forwards the object's life-cycle events to script
// functions the scripts set.
#include <string>

#include "engine/lua/LuaRef.h"
#include "engine/scene/GameObject.h"

class LuaBehaviourProxy : public engine::Component {
 public:
  // The Lua class; set in the template or by AddLuaBehavior.
  std::string luaClass;
  engine::lua::LuaFunction fnStart;
  engine::lua::LuaFunction fnEnable;
  engine::lua::LuaFunction fnDisable;
  engine::lua::LuaFunction fnDestroy;
  bool _isInit = false;

  // Calls AddLuaComponent(go, luaClassName), which makes the Lua object and attaches it with
  // AddLuaBehavior; the object's proxy, or none when the script attached none.
  static LuaBehaviourProxy* CreateLuaProxy(engine::GameObject* go, const std::string& luaClassName);
  // The object's proxy (added when it has none) takes luaobj and the class name luaobj.__cname.
  static LuaBehaviourProxy* AddLuaBehavior(engine::GameObject* go, const engine::lua::LuaTable& luaobj);

  // Once: with a class name, creates the Lua object.
  void Init();
  // The Lua object; reading it initialises the proxy first.
  const engine::lua::LuaTable& luaObj();
  void SetLuaObj(engine::lua::LuaTable obj) { luaObj_ = std::move(obj); }

  void Awake() override { Init(); }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::lua::LuaTable luaObj_;
};
