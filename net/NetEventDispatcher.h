#pragma once
// A connection's listeners for natively decoded messages, by unsigned 16-bit message id.
// Listeners of one id are called in the order added, over a copy of the list, so a listener may
// add or remove listeners (of any id) during a dispatch: the change counts from the next one.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/NetEventData.h"

class NetEventDispatcher {
 public:
  // A listener: a function with an identity. Copies share the identity; two listeners made
  // apart are equal only when made with the same target and method keys (a script function
  // and its self table, an object and its member function).
  class EventCallBack {
   public:
    using Fn = std::function<void(NetEventData)>;
    EventCallBack() = default;
    EventCallBack(Fn fn);  // NOLINT: implicit, a new identity
    EventCallBack(Fn fn, const void* target, const void* method);
    template <auto Method, class T>
    static EventCallBack Of(T* obj) {
      static const char tag = 0;
      return EventCallBack([obj](NetEventData e) { (obj->*Method)(std::move(e)); }, obj, &tag);
    }

    void operator()(NetEventData e) const { fn_(std::move(e)); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const EventCallBack& other) const {
      return target_ == other.target_ && method_ == other.method_;
    }

   private:
    Fn fn_;
    std::shared_ptr<const char> token_;  // identity of a listener without keys
    const void* target_ = nullptr;
    const void* method_ = nullptr;
  };

  NetEventDispatcher() = default;
  NetEventDispatcher(const NetEventDispatcher&) = delete;
  NetEventDispatcher& operator=(const NetEventDispatcher&) = delete;

  // Appends the listener unless the id's list already holds it.
  void AddEventListener(uint16_t type, const EventCallBack& callBack);
  // Removes it; false when the id has no list or the listener is not in it.
  bool RemoveEventListener(uint16_t type, const EventCallBack& callBack);
  // True when the id's list exists and is not empty.
  bool HasEventListener(uint16_t type) const;
  // Fills the dispatcher's event record with the id, the data and this dispatcher, and
  // dispatches it.
  void DispatcherEvent(uint16_t eventType, std::any data);
  void DispatcherEvent(const NetEventData& eventData);
  // Forgets every id and its list.
  void Clear();

 private:
  using Entry = std::shared_ptr<const EventCallBack>;
  std::unordered_map<uint16_t, std::vector<Entry>> dic;
  // Copy lists reused by dispatches; one per nesting level (a listener that dispatches on the
  // same dispatcher gets its own list instead of overwriting the running one).
  std::vector<std::vector<Entry>> helpLists;
  size_t depth = 0;
  NetEventData eventData;
};
