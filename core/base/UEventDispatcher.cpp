#include "core/base/UEventDispatcher.h"

#include <algorithm>
#include <utility>

EventCallBack::EventCallBack(void (*fn)(UEventData)) : plain_(fn) {}

void UEventDispatcher::AddEventListener(const std::string& type, const EventCallBack& callBack) {
  auto& list = dic[type];
  if (std::find(list.begin(), list.end(), callBack) != list.end()) return;
  list.push_back(callBack);
}

bool UEventDispatcher::RemoveEventListener(const std::string& type, const EventCallBack& callBack) {
  auto it = dic.find(type);
  if (it == dic.end()) return false;
  auto& list = it->second;
  auto pos = std::find(list.begin(), list.end(), callBack);
  if (pos == list.end()) return false;
  list.erase(pos);
  return true;
}

bool UEventDispatcher::HasEventListener(const std::string& type) const {
  auto it = dic.find(type);
  return it != dic.end() && !it->second.empty();
}

void UEventDispatcher::DispatcherEvent(const std::string& eventType, std::any data) {
  DispatcherEvent(UEventData{eventType, std::move(data), this});
}

UEventDispatcher::~UEventDispatcher() { *alive_ = false; }

void UEventDispatcher::DispatcherEvent(const UEventData& eventData) {
  auto it = dic.find(eventData.eventType);
  if (it == dic.end()) return;
  // Callbacks added or removed meanwhile take effect from the next dispatch. A dispatch from
  // inside a callback gets a list of its own so the outer one is not disturbed.
  std::vector<EventCallBack> nested;
  std::vector<EventCallBack>& copy = dispatchDepth_ == 0 ? helpList : nested;
  copy.assign(it->second.begin(), it->second.end());
  ++dispatchDepth_;
  // A callback may end the dispatcher: then this dispatch, and those around it, read nothing more
  // of it.
  const std::shared_ptr<bool> alive = alive_;
  struct Leave {
    UEventDispatcher& d;
    std::vector<EventCallBack>& list;
    const bool& alive;
    ~Leave() {
      if (!alive) return;
      --d.dispatchDepth_;
      list.clear();
    }
  } leave{*this, copy, *alive};
  for (size_t i = 0; i < copy.size(); ++i) {
    EventCallBack cb = copy[i];  // its own hold: the callback may end the lists that hold it
    cb(eventData);
    if (!*alive) return;
  }
}

void UEventDispatcher::Clear() { dic.clear(); }
