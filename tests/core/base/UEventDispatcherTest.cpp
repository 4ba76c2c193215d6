/*
 * Checks an event dispatcher that keeps a list of callbacks per event name and calls them in the
 * order they were added. The tests record the calls as strings, so both the set of callbacks and
 * their order are compared. Much of the weight is on dispatches that are disturbed from inside:
 * callbacks that edit the lists, dispatch again or destroy the dispatcher.
 */
#include "core/base/UEventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A plain function cannot capture, so the listener reaches the test's local list through this
// pointer, which has to be set before the dispatch.
std::vector<std::string>* plainCalls = nullptr;
void PlainListener(UEventData e) { plainCalls->push_back("plain:" + e.eventType); }

// Duplicates are found by identity: the same callback object, or the same function address even
// though each call converts it to a new callback.
TEST(UEventDispatcherTest, ACallbackAddedTwiceIsCalledOnce) {
  UEventDispatcher d;
  std::vector<std::string> calls;
  plainCalls = &calls;
  EventCallBack cb = [&](UEventData e) {
    calls.push_back(e.eventType + ":" + std::any_cast<std::string>(e.data));
    EXPECT_EQ(e.eventSource, &d);
  };
  d.AddEventListener("hit", cb);
  d.AddEventListener("hit", cb);
  d.AddEventListener("hit", &PlainListener);
  d.AddEventListener("hit", &PlainListener);
  d.DispatcherEvent("hit", std::string("x"));
  EXPECT_EQ(calls, (std::vector<std::string>{"hit:x", "plain:hit"}));
}

// A running dispatch works on the listeners it started with, so the removed "second" is still
// called and the new "added" has to wait.
TEST(UEventDispatcherTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
  UEventDispatcher d;
  std::vector<std::string> calls;
  EventCallBack second = [&](UEventData) { calls.push_back("second"); };
  EventCallBack added = [&](UEventData) { calls.push_back("added"); };
  EventCallBack first = [&](UEventData) {
    calls.push_back("first");
    d.RemoveEventListener("go", second);
    d.AddEventListener("go", added);
  };
  d.AddEventListener("go", first);
  d.AddEventListener("go", second);
  d.DispatcherEvent("go", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  d.DispatcherEvent("go", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  // The working list is emptied after use, so it does not keep removed callbacks alive.
  EXPECT_TRUE(d.helpList.empty());
}

// The dispatcher dies two levels deep. Both the inner and the outer dispatch must notice and skip
// "later" without touching the freed object.
TEST(UEventDispatcherTest, ACallbackThatEndsTheDispatcherStopsItsDispatchesAndNothingIsReadAfter) {
  std::vector<std::string> calls;
  auto d = std::make_unique<UEventDispatcher>();
  EventCallBack later = [&](UEventData) { calls.push_back("later"); };
  EventCallBack ender = [&](UEventData e) {
    calls.push_back("ender:" + e.eventType);
    d.reset();
  };
  EventCallBack outer = [&](UEventData) {
    calls.push_back("outer");
    d->DispatcherEvent("inner", {});  // nested: the dispatcher ends inside it
  };
  d->AddEventListener("inner", ender);
  d->AddEventListener("inner", later);
  d->AddEventListener("outer", outer);
  d->AddEventListener("outer", later);
  d->DispatcherEvent("outer", {});  // under the address sanitizer: no read of the ended dispatcher
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "ender:inner"}));

  // A copy keeps the listeners; it has no dispatch of the original under way.
  UEventDispatcher a;
  a.AddEventListener("x", later);
  UEventDispatcher b = a;
  calls.clear();
  b.DispatcherEvent("x", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"later"}));
}

// Removal reports whether it found something: false for an unknown event and for a callback that
// was not added, even one with an equally empty body.
TEST(UEventDispatcherTest, RemoveAndHasListener) {
  UEventDispatcher d;
  EventCallBack cb = [](UEventData) {};
  EventCallBack other = [](UEventData) {};
  EXPECT_FALSE(d.RemoveEventListener("none", cb));
  d.AddEventListener("t", cb);
  EXPECT_TRUE(d.HasEventListener("t"));
  EXPECT_FALSE(d.RemoveEventListener("t", other));
  EXPECT_TRUE(d.RemoveEventListener("t", cb));
  EXPECT_FALSE(d.HasEventListener("t"));
  EXPECT_EQ(d.dic.count("t"), 1u);  // an emptied list stays
  d.Clear();
  EXPECT_TRUE(d.dic.empty());
  d.DispatcherEvent("t", {});  // no list: nothing
}

// The nested call runs to its end between the two outer listeners, so the two dispatches cannot
// share one working list or position.
TEST(UEventDispatcherTest, ADispatchFromInsideACallbackDoesNotDisturbTheOuterOne) {
  UEventDispatcher d;
  std::vector<std::string> calls;
  d.AddEventListener("inner", EventCallBack([&](UEventData) { calls.push_back("inner"); }));
  d.AddEventListener("outer", EventCallBack([&](UEventData) {
    calls.push_back("outer1");
    d.DispatcherEvent("inner", {});
  }));
  d.AddEventListener("outer", EventCallBack([&](UEventData) { calls.push_back("outer2"); }));
  d.DispatcherEvent("outer", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "inner", "outer2"}));
}

}  // namespace
