#pragma once
// The on-screen stick of the battle: while a finger holds its box-shaped area it reports every
// frame the stick's direction (degrees, 0 up, 90 right) and deflection (0 to 1) to the listeners of
// one static event, and moves its knob "Spr_Pre" toward the driving finger within 40 pixels of
// its centre. (0, -1) means released or not allowed to move. With no listener it does nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/AtomicMulticast.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"

namespace Modules::Fight {

class Joystick : public engine::Component {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(engine::Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  };

  // (fl_angle, fl_runRatio); listeners are added and removed atomically.
  static inline engine::AtomicMulticast<float, float> Ev_JsCont;
  static inline bool bool_canMove = true;

  // Script listeners go with the state that made them: once it is closed they are dropped, never
  // called. Adding or removing and every frame of a stick drop those of closed states first.
  static void AddScriptListener(const engine::lua::LuaFunction& fn);
  // Removes the latest entry of that function; false when it has none.
  static bool RemoveScriptListener(const engine::lua::LuaFunction& fn);
  static void PruneScriptListeners();
  static size_t scriptListenerCount() { return ScriptListeners().size(); }

  int32_t int_touchIndex = -1;
  Rect rect_Joystick;
  engine::Ref<engine::Transform> tra_pre;
  engine::Vector2 ve2_center;
  engine::Vector3 ve3_preRegin;
  bool bool_InJoy = false;
  engine::Vector2 ve2_move;
  engine::Ref<engine::BoxCollider> boxCol_js;

  Joystick();

  void OnPress(bool bool_down);
  void SetTouchIndex(const engine::Touch& touch, int32_t int_index);
  void TouchControlJoys(const engine::Touch& touch, int32_t int_index);
  // Reports the deflection and moves the knob toward the driving touch.
  void ControlSpr(const engine::Touch& touch);
  // The knob's target (x, y) clamped to 40 pixels from the centre along the angle, per axis.
  void PosLimitDeal(float angle, float& x, float& y) const;
  float Axis2Angle(bool inDegree) const;

  void Start() override;
  void Update() override;

 private:
  struct ScriptListener {
    engine::lua::LuaFunction fn;
  };
  // Main thread only; the entries of Ev_JsCont watch these and carry their address as tag.
  static std::vector<std::shared_ptr<ScriptListener>>& ScriptListeners();
  void Report(float angle, float ratio) const { Ev_JsCont(angle, ratio); }
};

}  // namespace Modules::Fight
