#pragma once
// A scroll view that shows a number at rest and rolls a column of digits through its wrap content
// for a while before settling on a target.
#include <map>
#include <string>

#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWrapContent.h"

class UIRollerNumber : public engine::UIScrollView {
 public:
  engine::Ref<engine::UIWrapContent> m_wrapContent;
  engine::Ref<engine::GameObject> m_prefab;
  std::string m_spriteName;
  int m_startNumber = 0;
  int m_endNumber = 9;
  float m_rollSpeed = 1;
  bool m_tweenSpeed = true;
  float m_currSpeed = 0;
  float m_startTime = 0;
  int m_iStartNumber = 0;
  float m_StopTime = 0;
  int m_targetNum = 0;
  bool m_isRolling = false;
  bool m_init = false;
  engine::Vector3 m_deltaVec;
  std::map<int, engine::Ref<engine::GameObject>> m_dicObj;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void SetInitShow(int num);
  void ScrollToNumber(int num, float useTime) { Scroll(num, useTime, nullptr); }
  void ScrollToNumber(int num, float useTime, float speed) { Scroll(num, useTime, &speed); }
  void WaitScrollToNumber(float waitTime, int num, float useTime) { WaitScroll(waitTime, num, useTime, nullptr); }
  void WaitScrollToNumber(float waitTime, int num, float useTime, float speed) { WaitScroll(waitTime, num, useTime, &speed); }
  // Destroys the digits made before and makes them again.
  void ReInit();
  void TestRoller() { ScrollToNumber(5, 3); }
  // One drag step of the scroll view by a world-space offset.
  void Roller(engine::Vector3 distV);
  // The wrap content's callback: a recycled digit shows its index.
  void OnInitializeItem(engine::GameObject* go, int wrapIndex, int realIndex);

 private:
  bool Init();
  bool Ready();
  void Scroll(int num, float useTime, const float* speed);
  void WaitScroll(float waitTime, int num, float useTime, const float* speed);
  void ShowRolling(bool rolling);
  void Show(engine::GameObject* go, int num, bool rename);
  void Stop();
  engine::Vector3 Filter(engine::Vector3 v) const;
};
