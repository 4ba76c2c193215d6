#pragma once
// The toolkit's callback lists (on-finished, on-change, on-click lists): callbacks that can be
// one-shot (removed after their first call), added, replaced and removed by id.
#include <functional>
#include <vector>

namespace engine {

class EventDelegate {
 public:
  using Callback = std::function<void()>;

  EventDelegate() = default;
  EventDelegate(Callback cb, bool once) : callback(std::move(cb)), oneShot(once), id(NextId()) {}

  Callback callback;
  bool oneShot = false;
  int id = 0;

  bool isValid() const { return static_cast<bool>(callback); }

  // Appends a callback; returns its id.
  static int Add(std::vector<EventDelegate>& list, Callback cb, bool oneShot = false);
  // Replaces the whole list by this one callback; returns its id.
  static int Set(std::vector<EventDelegate>& list, Callback cb);
  static bool Remove(std::vector<EventDelegate>& list, int id);
  // Calls every valid callback in order, removing one-shot ones after their call. Callbacks added
  // meanwhile are called in this run too; what a callback throws propagates.
  static void Execute(std::vector<EventDelegate>& list);
  static bool IsValid(const std::vector<EventDelegate>& list);

 private:
  static int NextId();
};

}  // namespace engine
