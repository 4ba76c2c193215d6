/*
 * Turns a held touch into an angle and a deflection for the listeners of Ev_JsCont. OnPress opens
 * and closes the hold; in between, Update ties one touch to the stick and passes it through
 * TouchControlJoys to ControlSpr, which reports first and then moves the knob. Script listeners
 * sit in one static list shared by every stick, and their event entries are tagged with the
 * listener's address, so list and event must change together.
 */
#include "battle/Joystick.h"

#include <cmath>

#include "engine/lua/LuaStack.h"

#include "engine/ui/UICamera.h"

namespace Modules::Fight {

Joystick::Joystick() {
  DeclareMessage("OnPress", [this](const std::any& a) {
    // The pointer form of any_cast gives null on a wrong type instead of throwing, and such a
    // message counts as a release.
    auto* b = std::any_cast<bool>(&a);
    OnPress(b ? *b : false);
  });
}

void Joystick::Start() {
  for (int i = 0; i < transform()->childCount(); ++i)
    if (transform()->GetChild(i)->gameObject()->name == "Spr_Pre") {
      tra_pre = engine::Ref<engine::Transform>(transform()->GetChild(i));
      break;
    }
  boxCol_js = engine::Ref<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
}

std::vector<std::shared_ptr<Joystick::ScriptListener>>& Joystick::ScriptListeners() {
  static std::vector<std::shared_ptr<ScriptListener>> listeners;
  return listeners;
}

void Joystick::PruneScriptListeners() {
  auto& list = ScriptListeners();
  std::erase_if(list, [](const std::shared_ptr<ScriptListener>& l) {
    if (l->fn.IsAlive()) return false;
    // The event entry goes before the list frees the listener, because its address is the tag and
    // could be reused by a later one.
    Ev_JsCont.Remove(l.get());
    return true;
  });
}

void Joystick::AddScriptListener(const engine::lua::LuaFunction& fn) {
  PruneScriptListeners();
  if (!fn.IsAlive()) return;
  auto listener = std::make_shared<ScriptListener>(ScriptListener{fn});
  // Only the list keeps the listener alive. The lock taken during a call holds it to the end, even
  // if the script removes itself.
  std::weak_ptr<ScriptListener> weak = listener;
  ScriptListeners().push_back(listener);
  Ev_JsCont.Add(
      engine::CallbackOwner(listener),
      [weak](float angle, float ratio) {
        if (auto l = weak.lock(); l && l->fn.IsAlive()) l->fn.Call(angle, ratio);
      },
      listener.get());
}

bool Joystick::RemoveScriptListener(const engine::lua::LuaFunction& fn) {
  PruneScriptListeners();
  auto& list = ScriptListeners();
  for (size_t i = list.size(); i-- > 0;) {
    if (!(list[i]->fn == fn)) continue;
    Ev_JsCont.Remove(list[i].get());
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

void Joystick::Update() {
  if (!ScriptListeners().empty()) PruneScriptListeners();
  if (Ev_JsCont.empty()) return;
  if (!bool_canMove) {
    Report(0, -1);
    return;
  }
  engine::Camera* cam = engine::UICamera::currentCamera();
  if (!cam) return;
  // A centre at zero means not measured yet. It is measured once, with the camera ready, and then
  // kept.
  if (ve2_center.x * ve2_center.x + ve2_center.y * ve2_center.y < 1e-10f) {
    engine::Vector3 p = cam->WorldToScreenPoint(transform()->position());
    ve2_center = {p.x, p.y};
    if (boxCol_js) {
      engine::Vector3 size = boxCol_js->size, c = boxCol_js->center;
      rect_Joystick = {ve2_center.x - size.x / 2 + c.x, ve2_center.y - size.y / 2 + c.y, size.x, size.y};
    }
  }
  if (!bool_InJoy) return;
  const std::vector<engine::Touch> touches = engine::Input::touches();
  for (int32_t i = 0; i < static_cast<int32_t>(touches.size()); ++i) {
    // Tying comes before control, so a touch drives the stick in the same frame it is taken.
    SetTouchIndex(touches[static_cast<size_t>(i)], i);
    TouchControlJoys(touches[static_cast<size_t>(i)], i);
  }
}

void Joystick::SetTouchIndex(const engine::Touch& touch, int32_t int_index) {
  if (int_touchIndex == -1 && rect_Joystick.Contains(touch.position)) int_touchIndex = int_index;
}

void Joystick::TouchControlJoys(const engine::Touch& touch, int32_t int_index) {
  if (int_index != int_touchIndex) return;
  ve2_move = touch.position - ve2_center;
  ControlSpr(touch);
}

void Joystick::ControlSpr(const engine::Touch& touch) {
  const float d = std::sqrt(ve2_move.x * ve2_move.x + ve2_move.y * ve2_move.y);
  // Without a collider the radius is 0, so the ratio is 1 and nothing is divided by zero.
  const float r = boxCol_js ? boxCol_js->size.x / 2 : 0.0f;
  const float angle = Axis2Angle(true);
  // Beyond the radius the target is still the driving touch (not the first touch or the pointer).
  Report(angle, d < r ? d / r : 1.0f);
  float x = touch.position.x, y = touch.position.y;
  PosLimitDeal(angle, x, y);
  engine::Camera* cam = engine::UICamera::currentCamera();
  if (tra_pre && cam) tra_pre->SetPosition(cam->ScreenToWorldPoint({x, y, 0}));
}

void Joystick::PosLimitDeal(float angle, float& x, float& y) const {
  // At 30 degrees the limits are 20 right and about 34.6 up, so a touch 100 pixels away is pulled
  // back to that point.
  const float rad = angle * 0.017453292f;
  const float bx = ve2_center.x + std::sin(rad) * 40;
  // The float cosine of 90 degrees is not exactly 0, so the sideways case takes the centre's
  // height directly.
  const float by = std::fabs(angle) == 90 ? ve2_center.y : ve2_center.y + std::cos(rad) * 40;
  if ((x > ve2_center.x && x > bx) || (x < ve2_center.x && x < bx)) x = bx;
  if ((y > ve2_center.y && y > by) || (y < ve2_center.y && y < by)) y = by;
}

float Joystick::Axis2Angle(bool inDegree) const {
  // x comes first, so 0 is up, 90 right and -90 left.
  const float a = std::atan2(ve2_move.x, ve2_move.y);
  return inDegree ? a * 57.29578f : a;
}

void Joystick::OnPress(bool bool_down) {
  if (bool_down) {
    bool_InJoy = true;
    if (tra_pre) ve3_preRegin = tra_pre->position();
    return;
  }
  bool_InJoy = false;
  // Frees the stick for another touch at the next press.
  int_touchIndex = -1;
  if (!Ev_JsCont.empty()) Report(0, -1);
  if (tra_pre) tra_pre->SetPosition(ve3_preRegin);
}

}  // namespace Modules::Fight
