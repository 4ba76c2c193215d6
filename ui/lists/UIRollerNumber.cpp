/*
 * Rolls a digit column for a set time and then shows the target number on a resting object. Init
 * fills the wrap content with one copy of the prefab per number, and the prefab itself serves as
 * the resting display, so ShowRolling keeps one of the two active. Scroll starts a roll at once,
 * while WaitScroll stores a start time that Update picks up later. Update then works out the
 * speed, moves the column through Roller and switches back to the prefab once m_StopTime is
 * reached.
 */
#include "ui/lists/UIRollerNumber.h"

#include <cmath>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToolkit.h"

using namespace engine;

void UIRollerNumber::Start() { Init(); }

void UIRollerNumber::OnEnable() {
  // Clears m_startTime too, so a roll still waiting to start is dropped along with a running one.
  Stop();
  if (m_init) ShowRolling(false);
}

void UIRollerNumber::OnDisable() { Stop(); }

void UIRollerNumber::OnDestroy() {
  Stop();
  // The wrap content may outlive the roller: its callback goes with it.
  if (UIWrapContent* w = m_wrapContent.get()) w->onInitializeItem = nullptr;
}

void UIRollerNumber::Stop() {
  m_isRolling = false;
  m_startTime = 0;
  m_currSpeed = 0;
}

void UIRollerNumber::ShowRolling(bool rolling) {
  if (m_wrapContent) m_wrapContent->gameObject()->SetActive(rolling);
  if (m_prefab) m_prefab->SetActive(!rolling);
}

void UIRollerNumber::Show(GameObject* go, int num, bool rename) {
  std::string n = std::to_string(num);
  // A label wins over a sprite when the object has both. For a sprite the number completes the
  // name: a prefix "n_" and 7 give "n_7". The resting prefab is shown with rename false and keeps
  // its own name.
  if (auto* label = go->GetComponent<UILabel>()) {
    label->SetText(n);
    if (rename) go->name = n;
  } else if (auto* sprite = go->GetComponent<UISprite>()) {
    sprite->spriteName = m_spriteName + n;
    if (rename) go->name = sprite->spriteName;
  }
}

bool UIRollerNumber::Init() {
  // Returns the current state, so a call after success changes nothing and a call with a reference
  // still unset can be repeated later.
  if (!m_prefab || !m_wrapContent || m_init || !m_prefab->GetComponent<UIWidget>()) return m_init;
  m_wrapContent->onInitializeItem = [self = Ref<UIRollerNumber>(this)](GameObject* go, int w, int r) {
    if (UIRollerNumber* s = self.get()) s->OnInitializeItem(go, w, r);
  };
  Transform* wt = m_wrapContent->transform();
  Vector3 b = m_prefab->transform()->parent() ? wt->InverseTransformVector(m_prefab->transform()->position()) : Vector3();
  // Vertical columns run down and horizontal ones run right: with itemSize 40 the vertical digits
  // sit at b.y, b.y - 40, b.y - 80. For the other movements the step is 0 and all digits share one
  // place.
  float step = movement == Movement::Vertical || movement == Movement::Horizontal ? static_cast<float>(m_wrapContent->itemSize) : 0;
  for (int n = m_startNumber; n <= m_endNumber; ++n) {
    GameObject* go = UIToolkit::AddChild(m_wrapContent->gameObject(), m_prefab.get());
    go->SetActive(true);
    go->transform()->localScale = Vector3::one();
    go->transform()->localPosition = b;
    if (movement == Movement::Vertical)
      b.y -= step;
    else
      b.x += step;
    Show(go, n, true);
    m_dicObj[n] = Ref<GameObject>(go);
  }
  UpdatePosition();
  m_init = true;
  ShowRolling(false);
  return true;
}

void UIRollerNumber::ReInit() {
  // The digits made before go, so each number has one object.
  for (auto& [n, go] : m_dicObj)
    if (go) {
      go->SetActive(false);
      go->transform()->SetParent(nullptr);
      Destroy(go.get());
    }
  m_dicObj.clear();
  // Init returns early while this is set, so it must be cleared before the call.
  m_init = false;
  Init();
}

void UIRollerNumber::SetInitShow(int num) {
  if (m_prefab) Show(m_prefab.get(), num, false);
}

void UIRollerNumber::OnInitializeItem(GameObject* go, int, int realIndex) {
  int count = m_endNumber - m_startNumber + 1;
  if (count <= 0 || !go) return;
  // The index wraps over the size of the range: with numbers 0 to 9 and m_iStartNumber 0, index 12
  // shows 2. Objects without a label keep what Init gave them.
  if (auto* label = go->GetComponent<UILabel>()) label->SetText(std::to_string((realIndex + m_iStartNumber) % count));
}

bool UIRollerNumber::Ready() {
  // Lets a scroll requested before Start still work, by trying the set-up here.
  if (!m_init) Init();
  if (!m_init) Debug::LogError("[UIRollerNumber :: ScrollToNumber] ScrollToNumber With not Init !!");
  return m_init;
}

void UIRollerNumber::Scroll(int num, float useTime, const float* speed) {
  if (!Ready()) return;
  float now = Time::timeSinceLevelLoad();
  m_StopTime = now + useTime;
  if (speed) m_rollSpeed = *speed;
  m_targetNum = num;
  m_isRolling = true;
  ShowRolling(true);
  // The target is written while the prefab is hidden, so the end of the roll has only to switch
  // the two displays.
  SetInitShow(num);
  m_startTime = 0;
  m_currSpeed = 0;
  m_deltaVec = {};
}

void UIRollerNumber::WaitScroll(float waitTime, int num, float useTime, const float* speed) {
  if (!Ready()) return;
  float now = Time::timeSinceLevelLoad();
  // The wait is added to the stop time so that the roll keeps its full length: at time 10, a wait
  // of 2 and a use time of 3 start it at 12 and stop it at 15.
  m_StopTime = now + useTime + waitTime;
  m_targetNum = num;
  m_startTime = now + waitTime;
  m_currSpeed = 0;
  if (speed) m_rollSpeed = *speed;
}

void UIRollerNumber::Update() {
  if (!m_init) return;
  float now = Time::timeSinceLevelLoad();
  if (m_startTime > 0 && !m_isRolling && now >= m_startTime) {
    m_startTime = 0;
    m_currSpeed = 0;
    m_deltaVec = {};
    m_isRolling = true;
    ShowRolling(true);
    SetInitShow(m_targetNum);
  }
  if (!m_isRolling) return;
  float speed = m_rollSpeed;
  // With m_tweenSpeed the speed climbs by a tenth of m_rollSpeed per frame, so from 0 it takes
  // about ten frames to reach full speed, whatever the frame rate.
  if (m_tweenSpeed) speed = m_currSpeed + 0.02f * m_rollSpeed > m_rollSpeed ? m_rollSpeed : m_currSpeed + 0.1f * m_rollSpeed;
  m_currSpeed = speed;
  float step = Time::deltaTime() / 10 * m_currSpeed;
  if (movement == Movement::Vertical) {
    // The offset accumulates instead of being a single frame's step, so the movement handed to
    // Roller grows from frame to frame until fmod wraps it below 1.
    m_deltaVec.y = std::fmod(m_deltaVec.y + step, 1.0f);
    Roller(m_deltaVec);
  } else if (movement == Movement::Horizontal) {
    m_deltaVec.x = std::fmod(m_deltaVec.x + step, 1.0f);
    Roller(m_deltaVec);
  }
  if (now >= m_StopTime) {
    m_startTime = 0;
    m_currSpeed = 0;
    m_isRolling = false;
    ShowRolling(false);
  }
}

Vector3 UIRollerNumber::Filter(Vector3 v) const {
  switch (movement) {
    case Movement::Horizontal: return {v.x, 0, 0};
    case Movement::Vertical: return {0, v.y, 0};
    case Movement::Unrestricted: return {v.x, v.y, 0};
    case Movement::Custom: return {v.x * customMovement.x, v.y * customMovement.y, 0};
  }
  return {};
}

void UIRollerNumber::Roller(Vector3 distV) {
  if (!enabled() || !gameObject()->activeInHierarchy()) return;
  if (smoothDragStart && !mDragStarted) {
    mDragStarted = true;
    onDragStarted();
  }
  mLastPos = mLastPos + distV;
  Vector3 offset = distV;
  if (offset.x != 0 || offset.y != 0 || offset.z != 0) {
    Transform* t = transform();
    // The movement filter works on local axes, so the world offset goes into local space and back.
    offset = t->TransformVector(Filter(t->InverseTransformVector(offset)));
  }
  if (dragEffect != DragEffect::None)
    currentMomentum = Vector3::Lerp(currentMomentum, currentMomentum + offset * (0.01f * momentumAmount), 0.67f);
  else
    currentMomentum = {};
  UIPanel* p = panel();
  if (iOSDragEmulation && dragEffect == DragEffect::MomentumAndSpring && p) {
    const Bounds& b = bounds();
    Vector3 c = Filter(p->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y}));
    // Once the content is more than one unit out of its bounds, movement and momentum are halved,
    // which gives the drag a springy resistance.
    if (c.magnitude() > 1) {
      MoveAbsolute(offset * 0.5f);
      currentMomentum = currentMomentum * 0.5f;
    } else {
      MoveAbsolute(offset);
    }
  } else {
    MoveAbsolute(offset);
  }
  if (constrainOnDrag && restrictWithinPanel && p && p->hasClipping() && dragEffect != DragEffect::MomentumAndSpring)
    RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
}
