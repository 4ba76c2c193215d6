#pragma once
// The walk of a frame over a list of timers, shared by the application's timers and the battle
// clock. An item has curTime (time left), delayTime (the period), isLoops, markDelete, fn and
// paramData; an item with useTimesLimit and loopTimes is a repeating timer with a limited number
// of firings.
#include <concepts>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/InterpreterUnwind.h"
#include "engine/runtime/Debug.h"

namespace timer_walk {

template <class Item>
concept HasTimesLimit = requires(Item& item) {
  { item.useTimesLimit } -> std::convertible_to<bool>;
  item.loopTimes -= 1;
};

// Logs the exception being handled, as a timer callback's failure. Out of line, so Fire stays small.
inline void LogCallbackFailure(const char* owner) {
  engine::RethrowInterpreterUnwind();
  try {
    throw;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  } catch (...) {
    engine::Debug::LogException(std::string(owner) + ": timer callback failed with an unknown exception");
  }
}

// Calls a timer's callback; a failure is logged and does not reach the walk.
template <class Item>
void Fire(Item& item, const char* owner) {
  try {
    item.fn(item.paramData);
  } catch (...) {
    LogCallbackFailure(owner);
  }
}

// Advances one timer by its step and fires it when due. False when the timer has ended:
// cancelled, its firings used up, or a one-shot that fired (or failed). A repeating timer starts
// its period again (the overshoot is dropped: at most one call per walk). A time that is not a
// number is never due.
template <class Item, class StepOf>
bool Visit(Item& item, const StepOf& stepOf, const char* owner) {
  if (item.markDelete) return false;
  if constexpr (HasTimesLimit<Item>) {
    if (item.useTimesLimit && item.loopTimes <= 0) return false;
  }
  float left = item.curTime - stepOf(item);
  if (left <= 0) {
    Fire(item, owner);
    if (!item.isLoops) return false;
    left = item.delayTime;
    if constexpr (HasTimesLimit<Item>) {
      if (item.useTimesLimit && --item.loopTimes <= 0) return false;
    }
  }
  item.curTime = left;
  return true;
}

// One walk over the timers present when it starts, in list order; timers appended by callbacks
// wait for the next walk. Ended timers are handed to release(ItemPtr) (by value: the slot is left
// empty) and the others keep their order.
// While the walk runs, the slots of timers already moved down are empty (null).
template <class ItemPtr, class StepOf, class Release>
void Walk(std::vector<ItemPtr>& itemList, const StepOf& stepOf, const Release& release, const char* owner) {
  const std::size_t n = itemList.size();
  std::size_t kept = 0;
  for (std::size_t pos = 0; pos < n; ++pos) {
    auto* item = itemList[pos].get();
    if (!Visit(*item, stepOf, owner)) {
      release(std::move(itemList[pos]));
      continue;
    }
    if (kept != pos) itemList[kept] = std::move(itemList[pos]);
    ++kept;
  }
  if (kept == n) return;
  std::move(itemList.begin() + static_cast<std::ptrdiff_t>(n), itemList.end(),
            itemList.begin() + static_cast<std::ptrdiff_t>(kept));
  itemList.resize(itemList.size() - (n - kept));
}

}  // namespace timer_walk
