// Native message listeners: add, remove and dispatch, also while a dispatch runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetEventDispatcher.h"

namespace {

using CallBack = NetEventDispatcher::EventCallBack;

// Checks how listeners are kept per message id and called. A dispatch wraps the id, the data and
// the dispatcher in a NetEventData and hands it to the listeners of that id in the order they were
// added. Adding and removing depend on when two callbacks count as equal, so the tests cover
// copies, bound methods and callbacks with explicit keys. Others change the list or dispatch again
// from inside a listener. This record is a payload whose address is compared.
struct Record {
  int value = 0;
};

TEST(NetEventDispatcher, SameListenerOncePerIdAndOnEveryIdItJoined) {
  NetEventDispatcher d;
  std::vector<uint16_t> calls;
  CallBack cb([&](NetEventData e) { calls.push_back(e.eventType); });
  d.AddEventListener(1002, cb);
  // A copy of a callback counts as the same listener, so 1002 is recorded once although it was
  // added twice.
  d.AddEventListener(1002, cb);  // ignored
  d.AddEventListener(65535, cb);
  d.DispatcherEvent(1002, {});
  d.DispatcherEvent(65535, {});
  d.DispatcherEvent(7, {});  // no list: nothing
  EXPECT_EQ(calls, (std::vector<uint16_t>{1002, 65535}));
}

TEST(NetEventDispatcher, ListenersRunInOrderAndSeeTheSameRecord) {
  NetEventDispatcher d;
  Record record{5};
  std::vector<std::string> seen;
  auto make = [&](std::string name) {
    // The name is captured by value because the parameter is gone once make returns; the other
    // captures outlive the callbacks.
    return CallBack([&, name](NetEventData e) {
      EXPECT_EQ(e.eventType, 3);
      EXPECT_EQ(e.eventSource, &d);
      // The cast must name the exact stored type. Passing &record stores a Record*, and asking for
      // another type, even const Record*, would throw.
      EXPECT_EQ(std::any_cast<Record*>(e.data), &record);
      seen.push_back(name);
    });
  };
  d.AddEventListener(3, make("a"));
  d.AddEventListener(3, make("b"));
  d.AddEventListener(3, make("c"));
  d.DispatcherEvent(3, &record);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NetEventDispatcher, ChangesDuringADispatchCountFromTheNext) {
  NetEventDispatcher d;
  std::vector<std::string> seen;
  CallBack second([&](NetEventData) { seen.push_back("second"); });
  CallBack late([&](NetEventData) { seen.push_back("late"); });
  CallBack first([&](NetEventData) {
    seen.push_back("first");
    // This runs before second has had its turn, yet second is still called in this round and late
    // is not.
    d.RemoveEventListener(9, second);
    d.AddEventListener(9, late);
  });
  d.AddEventListener(9, first);
  d.AddEventListener(9, second);
  d.DispatcherEvent(9, {});
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  seen.clear();
  d.RemoveEventListener(9, first);
  d.DispatcherEvent(9, {});
  EXPECT_EQ(seen, (std::vector<std::string>{"late"}));
}

TEST(NetEventDispatcher, RemoveAndHas) {
  NetEventDispatcher d;
  CallBack cb([](NetEventData) {});
  CallBack other([](NetEventData) {});
  EXPECT_FALSE(d.RemoveEventListener(4, cb));  // no list
  EXPECT_FALSE(d.HasEventListener(4));
  d.AddEventListener(4, cb);
  EXPECT_TRUE(d.HasEventListener(4));
  // The id now has a list but no equal entry, a different path from the missing list above.
  EXPECT_FALSE(d.RemoveEventListener(4, other));  // not in the list
  EXPECT_TRUE(d.RemoveEventListener(4, cb));
  EXPECT_FALSE(d.HasEventListener(4));  // its empty list stays
  EXPECT_FALSE(d.RemoveEventListener(4, cb));
  d.AddEventListener(4, cb);
  d.Clear();
  EXPECT_FALSE(d.HasEventListener(4));
}

TEST(NetEventDispatcher, IdentityOfListeners) {
  struct Handler {
    int hits = 0;
    void OnMsg(NetEventData) { ++hits; }
  };
  Handler h1, h2;
  NetEventDispatcher d;
  // Equality comes from the object and the method together, so h2 with the same method is a
  // separate listener.
  d.AddEventListener(1, CallBack::Of<&Handler::OnMsg>(&h1));
  d.AddEventListener(1, CallBack::Of<&Handler::OnMsg>(&h1));  // same object and method
  d.AddEventListener(1, CallBack::Of<&Handler::OnMsg>(&h2));
  // Script listeners made twice from one function and self table are one listener.
  int scriptHits = 0;
  const int fn = 0, self = 0;
  // The two lambdas are different objects; only the addresses of fn and self make them equal, and
  // the values stored there play no part.
  d.AddEventListener(1, CallBack([&](NetEventData) { ++scriptHits; }, &fn, &self));
  d.AddEventListener(1, CallBack([&](NetEventData) { ++scriptHits; }, &fn, &self));
  d.DispatcherEvent(1, {});
  EXPECT_EQ(h1.hits, 1);
  EXPECT_EQ(h2.hits, 1);
  EXPECT_EQ(scriptHits, 1);
  EXPECT_TRUE(d.RemoveEventListener(1, CallBack::Of<&Handler::OnMsg>(&h1)));
  // An empty lambda with the same two keys is enough to remove the listener, so the original
  // callback need not be kept.
  EXPECT_TRUE(d.RemoveEventListener(1, CallBack([](NetEventData) {}, &fn, &self)));
  d.DispatcherEvent(1, {});
  EXPECT_EQ(h1.hits, 1);
  EXPECT_EQ(h2.hits, 2);
}

TEST(NetEventDispatcher, ReadyRecordAndNestedDispatch) {
  NetEventDispatcher d;
  std::vector<int> seen;
  d.AddEventListener(2, CallBack([&](NetEventData e) { seen.push_back(std::any_cast<int>(e.data)); }));
  d.AddEventListener(1, CallBack([&](NetEventData e) {
    seen.push_back(std::any_cast<int>(e.data));
    d.DispatcherEvent(2, 20);  // not supported by the design; must not break the outer one
    // Reading the data again shows that the inner dispatch left the outer event at 10. The next
    // listener sees 10 as well and records 11.
    seen.push_back(std::any_cast<int>(e.data));
  }));
  d.AddEventListener(1, CallBack([&](NetEventData e) { seen.push_back(std::any_cast<int>(e.data) + 1); }));
  // A ready event carries its own id, so it is dispatched without a separate one.
  NetEventData ready{1, 10, &d};
  d.DispatcherEvent(ready);
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 10, 11}));
}

}  // namespace
