#pragma once
// The battle clock: battle time advanced by the frame time times the battle speed, and one-shot
// and repeating timers fired in creation order. One per battle, owned by the battle field.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/ObjectPoolUtil.h"
#include "engine/lua/Lifetime.h"

using FightTickCallback = std::function<void(const std::any& paramData)>;

class FightTickUtilsItem {
 public:
  // What the walk reads first comes first.
  float curTime = 0;    // time left until the next firing
  float delayTime = 0;  // the period, or the single delay
  bool useScale = false;
  bool useFrame = false;
  bool isLoops = false;
  bool markDelete = false;
  bool useTimesLimit = false;
  int32_t loopTimes = 0;
  uint32_t id = 0;
  FightTickCallback fn;
  std::any paramData;

  void Clear() {
    markDelete = false;
    fn = nullptr;
    paramData.reset();
  }
};

// A battle service, rebuilt at each start: a life of its own for what the scripts keep of it.
class FightTickUtils : public engine::lua::Lifetime {
 public:
  using ItemPtr = std::unique_ptr<FightTickUtilsItem>;

  FightTickUtils();

  float curTime = 0;    // battle seconds since the clock was created
  float deltaTime = 0;  // the scaled step of the last update
  float timeScale = 1;  // the battle speed

  // The running battle's clock (its curTime), 0 without a battle.
  static float CurBattleTime();

  void Init();
  // New empty pool and timer list; ids keep counting.
  void Reset();
  // Empties the pool and the timer list.
  void Release();

  // One-shot in unscaled seconds.
  uint32_t SetTimeOut(float time, FightTickCallback fn, std::any paramData = {});
  uint32_t SetTimeOut(float time, FightTickCallback fn, std::any paramData, bool useScale, bool useFrame);
  // Repeating without a limit.
  uint32_t SetInterval(float time, FightTickCallback fn, std::any paramData, bool useScale, bool useFrame);
  // Repeating loopTimes times when loopTimes > 0, without a limit otherwise.
  uint32_t SetInterval(float time, int32_t loopTimes, FightTickCallback fn, std::any paramData, bool useScale,
                       bool useFrame);
  // Cancels the live timer of that id; other ids do nothing. During the walk the timer is marked
  // and removed when the walk reaches it, without firing.
  void ClearForId(uint32_t id);

  // One frame of deltaT real seconds. A callback that fails is logged: a one-shot ends as if it
  // had fired, a repeating timer stays, and the walk goes on.
  void Update(float deltaT);

  const std::vector<ItemPtr>& itemList() const { return _itemList; }
  const ObjectPoolUtil<ItemPtr>& objPools() const { return *_objPools; }
  bool isLock() const { return _isLock; }

 private:
  uint32_t CreateItem(float time, FightTickCallback fn, std::any paramData, bool useScale, bool useFrame,
                      bool isLoops, int32_t loopTimes);
  void Recover(ItemPtr item);
  // Ends every live timer: at once, or by the running walk.
  void EndAll();

  uint32_t _maxId = 10;  // the last id handed out: the first timer gets 11
  std::unique_ptr<ObjectPoolUtil<ItemPtr>> _objPools;
  std::vector<ItemPtr> _itemList;
  bool _isLock = false;
};
