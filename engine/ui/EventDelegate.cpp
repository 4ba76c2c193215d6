/*
 * Keeps callback lists whose entries are known by id rather than by position, so that Execute can
 * follow its place while the callbacks themselves add, remove or replace entries.
 */
#include "engine/ui/EventDelegate.h"

#include <algorithm>

namespace engine {

// Ids start at 1, so they differ from the 0 of a default-constructed entry.
int EventDelegate::NextId() {
  static int next = 1;
  return next++;
}

int EventDelegate::Add(std::vector<EventDelegate>& list, Callback cb, bool oneShot) {
  list.emplace_back(std::move(cb), oneShot);
  return list.back().id;
}

int EventDelegate::Set(std::vector<EventDelegate>& list, Callback cb) {
  list.clear();
  return Add(list, std::move(cb), false);
}

bool EventDelegate::Remove(std::vector<EventDelegate>& list, int id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const EventDelegate& d) { return d.id == id; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

void EventDelegate::Execute(std::vector<EventDelegate>& list) {
  for (size_t i = 0; i < list.size();) {
    // Works on a copy, because the callback may clear or grow the list and so destroy the entry
    // while it runs.
    EventDelegate d = list[i];
    if (d.isValid()) d.callback();
    // The callback may have changed the list: find the entry again by id.
    if (i < list.size() && list[i].id == d.id) {
      if (d.oneShot)
        list.erase(list.begin() + static_cast<long>(i));
      else
        ++i;
    } else {
      // The entry has moved: if the one at 2 removed entry 0, it is found at 1 and the loop goes
      // on at 2.
      auto it = std::find_if(list.begin(), list.end(), [&](const EventDelegate& e) { return e.id == d.id; });
      if (it == list.end()) continue;  // removed: i now points at the next one
      i = static_cast<size_t>(it - list.begin());
      if (d.oneShot)
        list.erase(it);
      else
        ++i;
    }
  }
}

bool EventDelegate::IsValid(const std::vector<EventDelegate>& list) {
  for (auto& d : list)
    if (d.isValid()) return true;
  return false;
}

}  // namespace engine
