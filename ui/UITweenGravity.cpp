/*
 * Play checks the lists and puts the target on the first point, Update carries it along segment by
 * segment, and PlayEnd ends the run and fires fnPlayEnd.
 */
#include "ui/UITweenGravity.h"

#include <cmath>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

void UITweenGravity::Play() {
  if (paths.size() < 2 || useTs.size() < 2 || useTs.size() != paths.size()) {
    engine::Debug::LogError("UITweenGravity With Error Params!! (must sure container 2 points and more)");
    return;
  }
  isPause = false;
  m_currIndex = 0;
  m_costTime = 0;
  m_currPos = paths[0];
  SetTarget(m_currPos);
  m_needUpdate = true;
}

void UITweenGravity::Stop() {
  m_needUpdate = false;
  m_currIndex = -1;
}

void UITweenGravity::SetTarget(engine::Vector3 p) {
  if (engine::GameObject* t = target.get()) t->transform()->localPosition = p;
}

void UITweenGravity::Update() {
  if (!m_needUpdate || isPause || m_currIndex < 0) return;
  size_t i = static_cast<size_t>(m_currIndex);
  // Segment i takes useTs[i], so the last duration is never read, although Play asks for as many
  // durations as points.
  if (i + 1 >= paths.size() || i >= useTs.size()) return;
  m_costTime += engine::Time::deltaTime();
  if (m_costTime > useTs[i]) {
    m_currIndex = static_cast<int>(i + 1);
    m_currPos = paths[i + 1];
    if (i + 2 >= paths.size()) {
      SetTarget(paths.back());
      PlayEnd();
      return;
    }
    // The overshoot carries over: 0.55 s spent on a 0.5 s segment starts the next one at 0.05 s.
    m_costTime -= useTs[i];
    ++i;
  }
  const engine::Vector3& a = paths[i];
  const engine::Vector3& b = paths[i + 1];
  if (a == b) return;
  float u = useTs[i] > 0 ? m_costTime / useTs[i] : 1.0f;
  engine::Vector3 p;
  p.x = a.x + (b.x - a.x) * u;
  p.z = a.z + (b.z - a.z) * u;
  // After a quarter of the time, a rise from 0 to 100 is at 50, and a fall from 100 to 0 is still
  // at 93.75.
  p.y = a.y + (b.y - a.y) * (b.y > a.y ? std::sqrt(u) : u * u);
  SetTarget(p);
}

void UITweenGravity::PlayEnd() {
  m_needUpdate = false;
  m_currIndex = -1;
  if (engine::EventDelegate::IsValid(fnPlayEnd)) engine::EventDelegate::Execute(fnPlayEnd);
  SetEnabled(false);
}
