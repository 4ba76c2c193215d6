#include "core/base/TickUtils.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "core/base/TimerWalk.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

uint32_t TickUtils::SetTimeOut(float time, TickCallback fn, std::any paramData) {
  return CreateItem(time, std::move(fn), std::move(paramData), false, false, false);
}

uint32_t TickUtils::SetTimeOut(float time, TickCallback fn, std::any paramData, bool useScale, bool useFrame) {
  return CreateItem(time, std::move(fn), std::move(paramData), useScale, useFrame, false);
}

uint32_t TickUtils::SetInterval(float time, TickCallback fn, std::any paramData) {
  return CreateItem(time, std::move(fn), std::move(paramData), false, false, true);
}

uint32_t TickUtils::SetInterval(float time, TickCallback fn, std::any paramData, bool useScale, bool useFrame) {
  return CreateItem(time, std::move(fn), std::move(paramData), useScale, useFrame, true);
}

uint32_t TickUtils::CreateItem(float time, TickCallback fn, std::any paramData, bool useScale, bool useFrame,
                               bool isLoops) {
  ItemPtr item = objPools.CreateObject();
  item->fn = std::move(fn);
  item->paramData = std::move(paramData);
  item->delayTime = time;
  item->curTime = time;
  item->useScale = useScale;
  item->useFrame = useFrame;
  item->isLoops = isLoops;
  item->markDelete = false;
  item->Id = ++maxID;
  itemList.push_back(std::move(item));
  return maxID;
}

void TickUtils::ClearForId(uint32_t id) {
  for (auto it = itemList.begin(); it != itemList.end(); ++it) {
    // Slots already passed by a running walk may be empty.
    if (!*it || (*it)->Id != id) continue;
    if (isLock) {
      (*it)->markDelete = true;
    } else {
      ItemPtr item = std::move(*it);
      itemList.erase(it);
      Release(std::move(item));
    }
    return;
  }
}

void TickUtils::Release(ItemPtr item) {
  item->Clear();
  objPools.RecoverObject(std::move(item));
}

void TickUtils::Update() {
  Tick(engine::Time::deltaTime(), engine::Time::timeScale(), engine::Time::unscaledDeltaTime());
}

void TickUtils::Tick(float deltaTime, float timeScale, float unscaledDeltaTime) {
  // With a time scale of 0 the quotient has no value: real seconds then use the unscaled step.
  float realStep = deltaTime / timeScale;
  if (!std::isfinite(realStep)) realStep = unscaledDeltaTime;
  // The step of each time base, by [useFrame][useScale].
  const float steps[2][2] = {{realStep, deltaTime}, {1.0f, 1.0f}};
  auto stepOf = [&steps](const TickUtils_Item& item) { return steps[item.useFrame][item.useScale]; };

  isLock = true;
  timer_walk::Walk(itemList, stepOf, [this](ItemPtr item) { Release(std::move(item)); }, "TickUtils");
  isLock = false;
  // Destroyed at once by one of the callbacks: what OnDestroy could not do during the walk.
  if (destroyed_) OnDestroy();
}

void TickUtils::OnDestroy() {
  destroyed_ = true;
  if (isLock) {
    // During the walk: no pending timer fires any more; the walk ends them.
    for (auto& item : itemList)
      if (item) item->markDelete = true;
    return;
  }
  objPools.Dispose();
  itemList.clear();
}
