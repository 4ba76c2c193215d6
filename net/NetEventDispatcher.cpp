/*
 * Keeps a listener list for each message id and dispatches over a snapshot of it. The nesting
 * depth picks the snapshot: an outer dispatch fills helpLists[0], one started inside a listener
 * fills helpLists[1], and the lists are reused later. Entries are shared pointers, so a snapshot
 * copies no functions and keeps a listener alive even if it is removed while running.
 */
#include "net/NetEventDispatcher.h"

#include <algorithm>
#include <utility>

// The token's heap address is the identity: copies share the token, and while one lives no other
// allocation can have that address.
NetEventDispatcher::EventCallBack::EventCallBack(Fn fn)
    : fn_(std::move(fn)), token_(std::make_shared<const char>(0)), target_(token_.get()) {}

NetEventDispatcher::EventCallBack::EventCallBack(Fn fn, const void* target, const void* method)
    : fn_(std::move(fn)), target_(target), method_(method) {}

void NetEventDispatcher::AddEventListener(uint16_t type, const EventCallBack& callBack) {
  std::vector<Entry>& list = dic[type];
  for (const Entry& e : list) {
    if (*e == callBack) return;
  }
  list.push_back(std::make_shared<const EventCallBack>(callBack));
}

bool NetEventDispatcher::RemoveEventListener(uint16_t type, const EventCallBack& callBack) {
  auto it = dic.find(type);
  if (it == dic.end()) return false;
  std::vector<Entry>& list = it->second;
  auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return *e == callBack; });
  if (pos == list.end()) return false;
  list.erase(pos);
  return true;
}

bool NetEventDispatcher::HasEventListener(uint16_t type) const {
  auto it = dic.find(type);
  return it != dic.end() && !it->second.empty();
}

void NetEventDispatcher::DispatcherEvent(uint16_t eventType, std::any data) {
  eventData.eventType = eventType;
  eventData.data = std::move(data);
  eventData.eventSource = this;
  DispatcherEvent(eventData);
}

void NetEventDispatcher::DispatcherEvent(const NetEventData& record) {
  auto it = dic.find(record.eventType);
  if (it == dic.end()) return;
  if (helpLists.size() <= depth) helpLists.resize(depth + 1);
  std::vector<Entry>& helpList = helpLists[depth];
  helpList.clear();
  helpList.insert(helpList.end(), it->second.begin(), it->second.end());
  // The record may be eventData itself, which a nested dispatch overwrites: keep a copy.
  const NetEventData current = record;
  ++depth;
  struct Leave {
    NetEventDispatcher* self;
    // Runs even when a listener throws, so depth returns to its earlier value and the snapshot
    // releases its listeners.
    ~Leave() {
      --self->depth;
      self->helpLists[self->depth].clear();
    }
  } leave{this};
  // helpLists may grow during a nested dispatch: index, don't hold iterators.
  const size_t level = depth - 1;
  for (size_t i = 0; i < helpLists[level].size(); ++i) {
    Entry cb = helpLists[level][i];
    if (*cb) (*cb)(current);
  }
}

void NetEventDispatcher::Clear() { dic.clear(); }
