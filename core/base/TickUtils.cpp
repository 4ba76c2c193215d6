#include "core/base/TickUtils.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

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

namespace {

// Calls a timer's callback; a failure is logged and does not reach the walk.
[[gnu::always_inline]] inline void Fire(TickUtils_Item* item) {
  try {
    item->fn(item->paramData);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  } catch (...) {
    engine::Debug::LogException("TickUtils: timer callback failed with an unknown exception");
  }
}

}  // namespace

void TickUtils::Tick(float deltaTime, float timeScale, float unscaledDeltaTime) {
  // With a time scale of 0 the quotient has no value: real seconds then use the unscaled step.
  float realStep = deltaTime / timeScale;
  if (!std::isfinite(realStep)) realStep = unscaledDeltaTime;
  // The step of each time base, by [useFrame][useScale].
  const float steps[2][2] = {{realStep, deltaTime}, {1.0f, 1.0f}};
  auto stepOf = [&steps](const TickUtils_Item* item) { return steps[item->useFrame][item->useScale]; };

  isLock = true;
  // Timers appended during the walk are not visited in this frame.
  const std::size_t n = itemList.size();
  std::size_t pos = 0;

  // In place while every record stays. A due timer fires; a repeating one starts its interval
  // again (the overshoot is dropped: at most one call per frame, no catching up). A value that is
  // not a number is not due.
  for (; pos < n; ++pos) {
    // Records are visited once each; ask for one a few calls ahead so it is near when reached.
    if (pos + 16 < n) __builtin_prefetch(itemList[pos + 16].get());
    TickUtils_Item* item = itemList[pos].get();
    if (item->markDelete) break;
    float left = item->curTime - stepOf(item);
    if (left <= 0) {
      Fire(item);
      if (!item->isLoops) break;
      left = item->delayTime;
    }
    item->curTime = left;
  }

  if (pos < n) {
    // From the first record that ends (cancelled, or a one-shot that fired, failed or not), the
    // kept records move down over the ended ones, keeping creation order.
    std::size_t kept = pos;
    Release(std::move(itemList[pos]));
    for (++pos; pos < n; ++pos) {
      TickUtils_Item* item = itemList[pos].get();
      bool keep = true;
      if (item->markDelete) {
        keep = false;
      } else {
        float left = item->curTime - stepOf(item);
        if (left <= 0) {
          Fire(item);
          if (item->isLoops) {
            left = item->delayTime;
          } else {
            keep = false;
          }
        }
        item->curTime = left;
      }
      if (keep) {
        itemList[kept++] = std::move(itemList[pos]);
      } else {
        Release(std::move(itemList[pos]));
      }
    }
    std::move(itemList.begin() + static_cast<std::ptrdiff_t>(n), itemList.end(),
              itemList.begin() + static_cast<std::ptrdiff_t>(kept));
    itemList.resize(itemList.size() - (n - kept));
  }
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
