#pragma once
// Tilt parallax: the object moves by small steps toward where the phone's tilt points, within fixed
// limits around its start position. Each axis is classified per frame from the change of gravity.
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"

enum class GyroType : int { NoRotate = 0, ToUp = 1, ToDown = 2, ToLeft = 3, ToRight = 4 };

class GyroManager : public engine::Component {
 public:
  float minOffset = 0.015f;
  float mMoveRate = 20;
  float mMoveTime = 0.1f;
  float mMaxDicX = 100;
  float mMaxDicY = 100;
  float m_minPosX = 0, m_maxPosX = 0, m_minPosY = 0, m_maxPosY = 0;
  engine::Gyroscope* mGryo = nullptr;
  bool mIsEnable = false;
  bool isInit = false;
  GyroType HorizontalGyroType = GyroType::NoRotate;
  GyroType VerticalGyroType = GyroType::NoRotate;
  float mHorizontalOffset = 0;
  float mVerticalOffset = 0;
  engine::Vector2 mLastHorizontalGyroVal;
  engine::Vector2 mLastVerticalGryoValue;

  void Start() override;
  void Update() override;
  void SetGryoEnable(bool isEnable);
  // The current gravity becomes the rest position; both axes at rest.
  void InitGyroValue();
  void GetGyroType();
  // Whether |a - b| counts as no change for that axis.
  bool IsEquals(float a, float b, bool horizontal) const;
};
