/*
 * Shifts the object's local position as the device tilts, using the change in the gravity vector
 * between readings. Each Update classifies the horizontal and vertical change into a direction and
 * a size, then moves part of the way towards a target clamped around the starting position. Start
 * has to run first, since it sets those bounds and the first baseline.
 */
#include "effects/GyroManager.h"

#include <cmath>

#include "engine/scene/Math.h"

void GyroManager::Start() {
  engine::Vector3 p = transform()->localPosition;
  m_minPosX = p.x - mMaxDicX;
  m_maxPosX = p.x + mMaxDicX;
  m_minPosY = p.y - mMaxDicY;
  m_maxPosY = p.y + mMaxDicY;
  mGryo = &engine::Input::gyro();
  SetGryoEnable(true);
  InitGyroValue();
}

void GyroManager::SetGryoEnable(bool isEnable) {
  mIsEnable = isEnable;
  engine::Input::gyro().enabled = isEnable;
}

void GyroManager::InitGyroValue() {
  engine::Vector3 g = engine::Input::gyro().gravity;
  // Both baselines keep the gravity z in their y member, so lastV.x is a y reading and lastV.y a z
  // reading.
  mLastHorizontalGyroVal = engine::Vector2(g.x, g.z);
  mLastVerticalGryoValue = engine::Vector2(g.y, g.z);
  HorizontalGyroType = VerticalGyroType = GyroType::NoRotate;
  mHorizontalOffset = mVerticalOffset = 0;
}

bool GyroManager::IsEquals(float a, float b, bool horizontal) const {
  // An axis at rest needs 0.01 more change to start than a moving one needs to continue, which
  // damps jitter around the threshold.
  double d = std::fabs(static_cast<double>(a) - static_cast<double>(b));
  GyroType state = horizontal ? HorizontalGyroType : VerticalGyroType;
  return (state == GyroType::NoRotate && d < static_cast<double>(minOffset) + 0.01) ||
         d < static_cast<double>(minOffset);
}

void GyroManager::GetGyroType() {
  engine::Vector3 g = engine::Input::gyro().gravity;
  engine::Vector2 lastH = mLastHorizontalGyroVal;
  // The baseline stays put while the reading counts as equal, so slow drift adds up until it
  // passes the threshold.
  if (IsEquals(g.x, lastH.x, true)) {
    HorizontalGyroType = GyroType::NoRotate;
    mHorizontalOffset = 0;
  } else {
    // The size is in whole hundredths: a change of 0.127 gives 12.
    mHorizontalOffset = static_cast<float>(std::floor(std::fabs(double(g.x) - double(lastH.x)) * 100));
    // The same change in x means opposite directions depending on the sign of z, so the sides are
    // swapped when z is positive in both readings.
    if (g.z < 0 && lastH.y < 0)
      HorizontalGyroType = g.x < lastH.x ? GyroType::ToLeft : GyroType::ToRight;
    else if (g.z > 0 && lastH.y > 0)
      HorizontalGyroType = g.x < lastH.x ? GyroType::ToRight : GyroType::ToLeft;
    else if (g.z < lastH.y)
      HorizontalGyroType = g.x > 0 ? GyroType::ToLeft : GyroType::ToRight;
    else
      HorizontalGyroType = g.x > 0 ? GyroType::ToRight : GyroType::ToLeft;
    mLastHorizontalGyroVal = engine::Vector2(g.x, g.z);
  }
  engine::Vector2 lastV = mLastVerticalGryoValue;
  if (IsEquals(g.y, lastV.x, false)) {
    VerticalGyroType = GyroType::NoRotate;
    mVerticalOffset = 0;
  } else {
    mVerticalOffset = static_cast<float>(std::floor(std::fabs(double(g.y) - double(lastV.x)) * 100));
    if (g.z < 0 && lastV.y < 0)
      VerticalGyroType = g.y < lastV.x ? GyroType::ToDown : GyroType::ToUp;
    else if (g.z > 0 && lastV.y > 0)
      VerticalGyroType = g.y < lastV.x ? GyroType::ToUp : GyroType::ToDown;
    else
      VerticalGyroType = g.z < lastV.y ? GyroType::ToUp : GyroType::ToDown;
    mLastVerticalGryoValue = engine::Vector2(g.y, g.z);
  }
}

void GyroManager::Update() {
  if (!mIsEnable) return;
  GetGyroType();
  // Until isInit is set, readings are classified but nothing moves. The frame that sets it also
  // takes a new baseline and returns, so movement starts in the next frame at the earliest.
  if (!isInit) {
    // Compared with the values the classification left.
    engine::Vector3 g = engine::Input::gyro().gravity;
    if (std::fabs(g.x - mLastHorizontalGyroVal.x) > minOffset || std::fabs(g.y - mLastVerticalGryoValue.x) > minOffset) {
      InitGyroValue();
      isInit = true;
    }
    return;
  }
  engine::Transform* t = transform();
  float step = engine::Mathf::Clamp01(mMoveTime);
  if (HorizontalGyroType == GyroType::ToRight || HorizontalGyroType == GyroType::ToLeft) {
    engine::Vector3 p = t->localPosition;
    float delta = mHorizontalOffset * mMoveRate;
    float target = HorizontalGyroType == GyroType::ToRight ? p.x + delta : p.x - delta;
    // With p.x 0, delta 24, an upper bound of 20 and step 0.5, the target is cut to 20 and the
    // object moves to 10.
    target = engine::Mathf::Clamp(target, m_minPosX, m_maxPosX);
    t->localPosition = engine::Vector3(p.x + (target - p.x) * step, p.y, 0);
  }
  if (VerticalGyroType == GyroType::ToUp || VerticalGyroType == GyroType::ToDown) {
    // The position is read again so that the horizontal move just made is kept.
    engine::Vector3 p = t->localPosition;
    float delta = mVerticalOffset * mMoveRate;
    float target = VerticalGyroType == GyroType::ToUp ? p.y + delta : p.y - delta;
    target = engine::Mathf::Clamp(target, m_minPosY, m_maxPosY);
    t->localPosition = engine::Vector3(p.x, p.y + (target - p.y) * step, 0);
  }
}
