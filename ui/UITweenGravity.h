#pragma once
// Moves a target along points, one segment per duration: x and z linearly, y rising slowing down
// (square root) and falling speeding up (square).
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/EventDelegate.h"

class UITweenGravity : public engine::Component {
 public:
  std::vector<engine::Vector3> paths;
  std::vector<float> useTs;
  engine::Ref<engine::GameObject> target;
  bool m_needUpdate = false;
  bool isPause = false;
  engine::Vector3 m_currPos;
  int m_currIndex = -1;
  float m_costTime = 0;
  std::vector<engine::EventDelegate> fnPlayEnd;

  // Starts from the first point; logs an error and does nothing with fewer than 2 points or
  // durations, or with as many durations as points not given.
  void Play();
  void Stop();
  void Pause() { isPause = true; }
  void TestPlayEnd() {}

  void Update() override;

 private:
  void SetTarget(engine::Vector3 p);
  void PlayEnd();
};
