/*
 * Keeps the battle clock and its timers. The SetTimeOut and SetInterval forms all go through
 * CreateItem, which fills a pooled item and appends it to the list. Update advances the clock,
 * then hands the list to the walk, which passes ended items back to Recover for the pool. The
 * _isLock flag is set for the length of that walk, and cancelling code then marks timers instead
 * of removing them.
 */
#include "battle/FightTickUtils.h"

#include <utility>

#include "battle/field/BattleFieldManager.h"
#include "core/base/TimerWalk.h"

FightTickUtils::FightTickUtils() : _objPools(std::make_unique<ObjectPoolUtil<ItemPtr>>()) {}

void FightTickUtils::Init() {
  Reset();
  curTime = 0;
  // _isLock belongs to the walk, which clears it at its end: false here unless a callback of the
  // running walk called this.
  timeScale = 1;
}

void FightTickUtils::Reset() {
  EndAll();
  // Recover looks the pool up when it is called, so timers that a running walk ends after this
  // line go into the new pool.
  _objPools = std::make_unique<ObjectPoolUtil<ItemPtr>>();
}

void FightTickUtils::Release() {
  EndAll();
  _objPools->Clear();
}

void FightTickUtils::EndAll() {
  if (_isLock) {
    // The walk holds the list: the timers are ended as it reaches them (or in the next walk).
    for (auto& item : _itemList)
      if (item) item->markDelete = true;
    return;
  }
  _itemList.clear();
}

uint32_t FightTickUtils::SetTimeOut(float time, FightTickCallback fn, std::any paramData) {
  return CreateItem(time, std::move(fn), std::move(paramData), false, false, false, 0);
}

uint32_t FightTickUtils::SetTimeOut(float time, FightTickCallback fn, std::any paramData, bool useScale,
                                    bool useFrame) {
  return CreateItem(time, std::move(fn), std::move(paramData), useScale, useFrame, false, 0);
}

uint32_t FightTickUtils::SetInterval(float time, FightTickCallback fn, std::any paramData, bool useScale,
                                     bool useFrame) {
  return CreateItem(time, std::move(fn), std::move(paramData), useScale, useFrame, true, 0);
}

uint32_t FightTickUtils::SetInterval(float time, int32_t loopTimes, FightTickCallback fn, std::any paramData,
                                     bool useScale, bool useFrame) {
  return CreateItem(time, std::move(fn), std::move(paramData), useScale, useFrame, true, loopTimes);
}

uint32_t FightTickUtils::CreateItem(float time, FightTickCallback fn, std::any paramData, bool useScale,
                                    bool useFrame, bool isLoops, int32_t loopTimes) {
  // A pooled item may still hold the values of an earlier timer, and Clear resets just three
  // fields, so the remaining ones have to be assigned here.
  ItemPtr item = _objPools->CreateObject();
  item->useScale = useScale;
  item->fn = std::move(fn);
  item->paramData = std::move(paramData);
  item->delayTime = time;
  item->curTime = time;
  item->loopTimes = loopTimes;
  item->useFrame = useFrame;
  item->isLoops = isLoops;
  item->useTimesLimit = loopTimes > 0;
  item->markDelete = false;
  item->id = ++_maxId;
  _itemList.push_back(std::move(item));
  return _maxId;
}

void FightTickUtils::ClearForId(uint32_t id) {
  for (auto it = _itemList.begin(); it != _itemList.end(); ++it) {
    // Slots already passed by a running walk may be empty.
    if (!*it || (*it)->id != id) continue;
    if (_isLock) {
      (*it)->markDelete = true;
    } else {
      // Outside a walk the item is destroyed here and does not return to the pool.
      _itemList.erase(it);
    }
    return;
  }
}

void FightTickUtils::Recover(ItemPtr item) {
  // Clearing first frees what the callback captured and its parameter now, not when the item is
  // next used.
  item->Clear();
  _objPools->RecoverObject(std::move(item));
}

void FightTickUtils::Update(float deltaT) {
  deltaTime = timeScale * deltaT;
  curTime += deltaTime;
  // The step of each time base, by [useFrame][useScale]: a frame counts as timeScale frames.
  const float scaledStep = deltaTime, frameStep = timeScale;
  // The steps are copies taken before the walk, so a callback that changes timeScale affects the
  // next Update. With timeScale 2 and deltaT 0.02, a frame timer loses 2, a scaled one 0.04 and a
  // plain one 0.02; useFrame wins when both flags are set.
  auto stepOf = [deltaT, scaledStep, frameStep](const FightTickUtilsItem& item) {
    return item.useFrame ? frameStep : item.useScale ? scaledStep : deltaT;
  };
  _isLock = true;
  timer_walk::Walk(_itemList, stepOf, [this](ItemPtr item) { Recover(std::move(item)); }, "FightTickUtils");
  _isLock = false;
}

float FightTickUtils::CurBattleTime() {
  BattleFieldManager* field = BattleFieldManager::ins;
  return field && field->fightTickUtils ? field->fightTickUtils->curTime : 0.0f;
}
