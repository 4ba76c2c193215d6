#pragma once
// Callbacks by event type (a string), called in the order they were added.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class UEventDispatcher;

struct UEventData {
  std::string eventType;
  std::any data;
  UEventDispatcher* eventSource = nullptr;
};

// A callback with an identity, so that adding one twice or removing one can find it: copies of
// an EventCallBack are the same callback; two made from the same plain function are the same too.
class EventCallBack {
 public:
  using Fn = std::function<void(UEventData)>;

  EventCallBack() = default;
  EventCallBack(void (*fn)(UEventData));
  template <class F, class = std::enable_if_t<!std::is_pointer_v<std::decay_t<F>> &&
                                             !std::is_function_v<std::remove_reference_t<F>> &&
                                             !std::is_same_v<std::decay_t<F>, EventCallBack>>>
  EventCallBack(F&& f) : fn_(std::make_shared<Fn>(std::forward<F>(f))) {}

  void operator()(UEventData e) const {
    if (plain_) {
      plain_(std::move(e));
    } else if (fn_ && *fn_) {
      (*fn_)(std::move(e));
    }
  }
  explicit operator bool() const { return plain_ || (fn_ && *fn_); }
  friend bool operator==(const EventCallBack& a, const EventCallBack& b) {
    return a.fn_ == b.fn_ && a.plain_ == b.plain_;
  }

 private:
  std::shared_ptr<Fn> fn_;
  void (*plain_)(UEventData) = nullptr;
};

class UEventDispatcher {
 public:
  UEventDispatcher() = default;
  // A copy has its listeners, not its dispatches under way.
  UEventDispatcher(const UEventDispatcher& o) : dic(o.dic) {}
  UEventDispatcher& operator=(const UEventDispatcher& o) {
    dic = o.dic;
    return *this;
  }
  // A callback may end the dispatcher: the dispatches under way stop after it.
  ~UEventDispatcher();

  std::unordered_map<std::string, std::vector<EventCallBack>> dic;
  std::vector<EventCallBack> helpList;

  void AddEventListener(const std::string& type, const EventCallBack& callBack);
  bool RemoveEventListener(const std::string& type, const EventCallBack& callBack);
  bool HasEventListener(const std::string& type) const;
  void DispatcherEvent(const std::string& eventType, std::any data);
  void DispatcherEvent(const UEventData& eventData);
  void Clear();

 private:
  int dispatchDepth_ = 0;
  // False once the dispatcher ended: the dispatches under way hold it and stop.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
