#pragma once
// Timers by id (0 = none), one-shot or repeating, counted in real (unscaled) seconds, scaled
// seconds or frames. One instance lives on the common object (GameVars::tickUtils); its Update
// walks the live timers once per frame and fires those that are due, in creation order.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/ObjectPoolUtil.h"
#include "engine/scene/Component.h"

using TickCallback = std::function<void(const std::any& paramData)>;

class TickUtils_Item {
 public:
  // What the walk reads first comes first.
  float curTime = 0;
  float delayTime = 0;
  bool useScale = false;
  bool useFrame = false;
  bool isLoops = false;
  bool markDelete = false;
  uint32_t Id = 0;
  TickCallback fn;
  std::any paramData;

  void Clear() {
    markDelete = false;
    fn = nullptr;
    paramData.reset();
  }
};

class TickUtils : public engine::Component {
 public:
  using ItemPtr = std::unique_ptr<TickUtils_Item>;

  // The last id handed out; the first timer gets 11.
  uint32_t maxID = 10;
  std::vector<ItemPtr> itemList;
  ObjectPoolUtil<ItemPtr> objPools;
  bool isLock = false;

  uint32_t SetTimeOut(float time, TickCallback fn, std::any paramData = {});
  uint32_t SetTimeOut(float time, TickCallback fn, std::any paramData, bool useScale, bool useFrame);
  uint32_t SetInterval(float time, TickCallback fn, std::any paramData = {});
  uint32_t SetInterval(float time, TickCallback fn, std::any paramData, bool useScale, bool useFrame);
  // Cancels a live timer; any other id has no effect. During the walk the timer is only marked and
  // dropped when the walk reaches it; it never fires again.
  void ClearForId(uint32_t id);

  void Update() override;
  void OnDestroy() override;

  // One walk over the timers with the frame's scaled time step, time scale and unscaled step.
  // A callback that fails is logged; a one-shot timer ends as if it had fired, a repeating one
  // stays, and the walk goes on.
  void Tick(float deltaTime, float timeScale, float unscaledDeltaTime);

 private:
  bool destroyed_ = false;
  uint32_t CreateItem(float time, TickCallback fn, std::any paramData, bool useScale, bool useFrame,
                      bool isLoops);
  void Release(ItemPtr item);
};
