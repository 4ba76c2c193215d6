/*
 * Sends notifications through the facade and compares the order in which commands and mediators
 * ran with an expected list. The helper commands and the Med mediator append to one shared log,
 * which most tests empty after registering so that only the dispatch under test is left in it. The
 * difficult cases change the registrations from inside a handler: removal, late registration,
 * nested sends and a full clear. The facade is a process-wide singleton, so the fixture uninstalls
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/mvc/Facade.h"

using namespace engine::mvc;

namespace {

// Shared by the handlers in this file, since commands are created by the facade and cannot be
// handed a log of their own. Registration and removal of a Med are logged here too.
std::vector<std::string> calls;
using Calls = std::vector<std::string>;

// Sending "N" with body 5 and type "t" logs "A:N:5:t"; a body that BodyAs<int> does not yield is
// logged as "-".
struct CmdA : SimpleCommand {
  void Execute(const INotification& n) override {
    const int* v = n.BodyAs<int>();
    calls.push_back("A:" + n.Name() + ":" + (v ? std::to_string(*v) : "-") + ":" + n.Type());
  }
};
struct CmdB : SimpleCommand {
  void Execute(const INotification& n) override { calls.push_back("B:" + n.Name()); }
};

// A mediator whose name and interests are chosen by the test, and whose reaction can be swapped
// while it is registered.
class Med : public Mediator {
 public:
  Med(std::string name, std::vector<std::string> interests) : Mediator(std::move(name)), interests_(std::move(interests)) {}
  std::vector<std::string> ListNotificationInterests() const override { return interests_; }
  void HandleNotification(const INotification& n) override {
    calls.push_back(MediatorName() + ":" + n.Name());
    // The hook runs after the log entry, so whatever it triggers appears later in the log than the
    // call that caused it.
    if (onHandle) onHandle(n);
  }
  void OnRegister() override { calls.push_back(MediatorName() + ".OnRegister"); }
  void OnRemove() override { calls.push_back(MediatorName() + ".OnRemove"); }
  std::function<void(const INotification&)> onHandle;

 private:
  std::vector<std::string> interests_;
};

class FacadeTest : public ::testing::Test {
 protected:
  // A facade left by an earlier test would bring its observers along, so the test starts without
  // one.
  void SetUp() override {
    calls.clear();
    Facade::Uninstall();
  }
  void TearDown() override { Facade::Uninstall(); }
  // Looks the instance up at each use instead of keeping a reference, which would dangle after
  // Uninstall.
  static Facade& F() { return Facade::Instance(); }
};

}  // namespace

TEST_F(FacadeTest, ObserversAreCalledInRegistrationOrder) {
  auto m1 = std::make_shared<Med>("M1", std::vector<std::string>{"N"});
  F().RegisterCommand<CmdA>("N");
  F().RegisterMediator(m1);
  F().RegisterCommand<CmdB>("N");  // a second command for the same name replaces the first and keeps its place
  auto m2 = std::make_shared<Med>("M2", std::vector<std::string>{"N", "Other"});
  F().RegisterMediator(m2);
  // Drops the OnRegister entries, leaving the dispatch alone to be compared.
  calls.clear();
  F().SendNotification("N", 5, "t");
  // CmdB was registered after M1 but runs before it, because it took over the place CmdA had in
  // the list.
  EXPECT_EQ(calls, (Calls{"B:N", "M1:N", "M2:N"}));
  calls.clear();
  F().SendNotification("Nobody");
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(F().HasCommand("N"));
  F().RemoveCommand("N");
  EXPECT_FALSE(F().HasCommand("N"));
  F().SendNotification("N");
  EXPECT_EQ(calls, (Calls{"M1:N", "M2:N"}));
}

TEST_F(FacadeTest, FreshCommandPerNotification) {
  // A local struct cannot use the test's ordinary local variables, so the counter is static; it is
  // set to 0 again for the case that the test runs more than once in a process.
  static int made = 0;
  made = 0;
  struct Counting : SimpleCommand {
    int runs = 0;
    Counting() { ++made; }
    // The counter belongs to the object, so an instance used for two notifications would reach 2
    // and fail here.
    void Execute(const INotification&) override { EXPECT_EQ(++runs, 1); }
  };
  F().RegisterCommand<Counting>("X");
  F().SendNotification("X");
  F().SendNotification("X");
  EXPECT_EQ(made, 2);
}

TEST_F(FacadeTest, CommandRemovingItselfDuringDispatch) {
  struct Once : SimpleCommand {
    void Execute(const INotification& n) override {
      calls.push_back("once");
      // Removes the observer being called at that moment; the walk must neither skip M behind it
      // nor lose its place.
      Facade::Instance().RemoveCommand(n.Name());
    }
  };
  F().RegisterCommand<Once>("START");
  auto m = std::make_shared<Med>("M", std::vector<std::string>{"START"});
  F().RegisterMediator(m);
  calls.clear();
  F().SendNotification("START");
  EXPECT_EQ(calls, (Calls{"once", "M:START"})) << "the rest of the dispatch still runs";
  calls.clear();
  F().SendNotification("START");
  EXPECT_EQ(calls, (Calls{"M:START"}));
}

TEST_F(FacadeTest, NotificationSentDuringDispatch) {
  struct Forward : SimpleCommand {
    void Execute(const INotification&) override {
      calls.push_back("forward");
      // A send inside a handler runs to its end before returning, which puts "handle:win" ahead of
      // "M:TIP". The body is built as std::string because that is the type Handle asks for.
      SendNotification("HANDLE_MODULE", std::string("win"));
    }
  };
  struct Handle : SimpleCommand {
    void Execute(const INotification& n) override { calls.push_back("handle:" + *n.BodyAs<std::string>()); }
  };
  F().RegisterCommand<Forward>("TIP");
  F().RegisterCommand<Handle>("HANDLE_MODULE");
  auto m = std::make_shared<Med>("M", std::vector<std::string>{"TIP"});
  F().RegisterMediator(m);
  calls.clear();
  F().SendNotification("TIP");
  EXPECT_EQ(calls, (Calls{"forward", "handle:win", "M:TIP"}));
}

TEST_F(FacadeTest, MediatorsRegisteredOrRemovedDuringDispatch) {
  auto late = std::make_shared<Med>("Late", std::vector<std::string>{"HANDLE_MODULE"});
  auto victim = std::make_shared<Med>("Victim", std::vector<std::string>{"HANDLE_MODULE"});
  auto opener = std::make_shared<Med>("Opener", std::vector<std::string>{"HANDLE_MODULE"});
  // Changes the list in both directions while it is being walked: one observer is added at the
  // end, and one not reached yet is taken out.
  opener->onHandle = [&](const INotification&) {
    Facade::Instance().RegisterMediator(late);
    Facade::Instance().RemoveMediator("Victim");
  };
  F().RegisterMediator(opener);
  F().RegisterMediator(victim);
  calls.clear();
  F().SendNotification("HANDLE_MODULE");
  EXPECT_EQ(calls, (Calls{"Opener:HANDLE_MODULE", "Late.OnRegister", "Victim.OnRemove"}))
      << "a new mediator waits for the next notification; a removed one is not called";
  calls.clear();
  // Without this the second send would register Late and remove Victim again.
  opener->onHandle = nullptr;
  F().SendNotification("HANDLE_MODULE");
  EXPECT_EQ(calls, (Calls{"Opener:HANDLE_MODULE", "Late:HANDLE_MODULE"}));
}

TEST_F(FacadeTest, AMediatorRemovedAndRegisteredAgainInANestedDispatch) {
  // The inner dispatch of the same name removes the one the outer walk has not reached yet and
  // registers it again: neither walk calls it, and the next notification calls it once.
  auto later = std::make_shared<Med>("Later", std::vector<std::string>{"GO"});
  auto first = std::make_shared<Med>("First", std::vector<std::string>{"GO", "INNER"});
  bool nested = false;
  // Three dispatches overlap: the outer GO calls First, which sends INNER; there First replaces
  // Later's registration and sends a second GO. That one calls First and then Later. Back in the
  // outer GO, Later is passed over although its name is registered, so a walk must tell
  // registrations apart and not just names.
  first->onHandle = [&](const INotification& n) {
    // The flag lets only the first GO send INNER; otherwise the two names would call each other
    // without end.
    if (n.Name() == "GO" && !nested) {
      nested = true;
      Facade::Instance().SendNotification("INNER");
    } else if (n.Name() == "INNER") {
      Facade::Instance().RemoveMediator("Later");
      Facade::Instance().RegisterMediator(later);
      Facade::Instance().SendNotification("GO");
    }
  };
  F().RegisterMediator(first);
  F().RegisterMediator(later);
  calls.clear();
  F().SendNotification("GO");
  EXPECT_EQ(calls, (Calls{"First:GO", "First:INNER", "Later.OnRemove", "Later.OnRegister", "First:GO", "Later:GO"}))
      << "only the dispatch that started after it was registered again calls it";
  calls.clear();
  first->onHandle = nullptr;
  F().SendNotification("GO");
  EXPECT_EQ(calls, (Calls{"First:GO", "Later:GO"}));
}

TEST_F(FacadeTest, MediatorsRemovedDuringDispatchLiveToItsEnd) {
  // Held by the facade alone: removing itself (or clearing everything) inside its own handler
  // leaves it alive until the dispatch ends, then it is released.
  auto self = std::make_shared<Med>("Self", std::vector<std::string>{"GO"});
  auto other = std::make_shared<Med>("Other", std::vector<std::string>{"GO"});
  // Watches the object without keeping it alive. The handler below captures nothing for the same
  // reason: a shared pointer held in the object's own hook would never let it go.
  std::weak_ptr<Med> watch = self;
  self->onHandle = [](const INotification&) {
    Facade::Instance().RemoveMediator("Self");
    calls.push_back("still here");
  };
  F().RegisterMediator(self);
  F().RegisterMediator(other);
  // Gives up the test's own reference, so the facade's is the last one when the handler removes
  // it.
  self.reset();
  calls.clear();
  F().SendNotification("GO");
  EXPECT_EQ(calls, (Calls{"Self:GO", "Self.OnRemove", "still here", "Other:GO"}));
  EXPECT_TRUE(watch.expired());

  auto clearer = std::make_shared<Med>("Clearer", std::vector<std::string>{"GO"});
  watch = clearer;
  clearer->onHandle = [](const INotification&) {
    Facade::Instance().Clear();
    calls.push_back("cleared");
  };
  // "Other" is still registered from the first half, and a taken name is ignored. Clearing first
  // lets it be registered anew, behind Clearer.
  F().Clear();
  F().RegisterMediator(clearer);
  F().RegisterMediator(other);
  clearer.reset();
  calls.clear();
  F().SendNotification("GO");
  // No "Clearer.OnRemove" appears: unlike RemoveMediator, Clear drops mediators without telling
  // them.
  EXPECT_EQ(calls, (Calls{"Clearer:GO", "cleared"}))
      << "what was cleared is not called";
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(F().ObserverCount("GO"), 0u);
}

TEST_F(FacadeTest, MediatorLifecycle) {
  auto m = std::make_shared<Med>("MainView_Mediator", std::vector<std::string>{"CREATE_MODULE", "ENTER_GAME"});
  EXPECT_TRUE(F().RegisterMediator(m));
  // The refused mediator leaves no trace: its interest "X" gets no observer, and the log at the
  // end holds a single OnRegister.
  EXPECT_FALSE(F().RegisterMediator(std::make_shared<Med>("MainView_Mediator", std::vector<std::string>{"X"})))
      << "a taken name is ignored";
  EXPECT_EQ(F().RetrieveMediator("MainView_Mediator"), m);
  EXPECT_EQ(F().ObserverCount("X"), 0u);
  EXPECT_EQ(F().RemoveMediator("unknown"), nullptr);
  // Removal hands the mediator back and takes its observers with it; an unknown name gives null.
  EXPECT_EQ(F().RemoveMediator("MainView_Mediator"), m);
  EXPECT_EQ(F().ObserverCount("CREATE_MODULE"), 0u);
  EXPECT_EQ(calls, (Calls{"MainView_Mediator.OnRegister", "MainView_Mediator.OnRemove"}));
  EXPECT_EQ(std::string(Mediator::NAME), "Mediator");
  Mediator plain;
  EXPECT_EQ(plain.MediatorName(), "Mediator");
}

TEST_F(FacadeTest, Proxies) {
  struct Data : Proxy {
    Data() : Proxy("PlayerData", 3) {}
    void OnRegister() override { calls.push_back("reg"); }
    void OnRemove() override { calls.push_back("rem"); }
  };
  auto p = std::make_shared<Data>();
  F().RegisterProxy(p);
  EXPECT_TRUE(F().HasProxy("PlayerData"));
  EXPECT_EQ(F().RetrieveProxy("PlayerData"), p);
  // The cast must name the stored type exactly: the 3 given to the constructor is an int, and
  // another type would throw.
  EXPECT_EQ(std::any_cast<int>(F().RetrieveProxy("PlayerData")->Data()), 3);
  EXPECT_EQ(F().RetrieveProxy("none"), nullptr);
  EXPECT_EQ(F().RemoveProxy("PlayerData"), p);
  // A second removal finds nothing, returns null and does not call OnRemove again, as the log
  // shows.
  EXPECT_EQ(F().RemoveProxy("PlayerData"), nullptr);
  EXPECT_EQ(calls, (Calls{"reg", "rem"}));
}

TEST_F(FacadeTest, InstalledSubclassIsTheSingleton) {
  struct GameFacade : Facade {};
  // The facade takes over the object; the reference stays usable until TearDown uninstalls it.
  Facade& g = Facade::Install(std::make_unique<GameFacade>());
  EXPECT_EQ(&Facade::Instance(), &g);
  EXPECT_NE(dynamic_cast<GameFacade*>(Facade::Current()), nullptr);
  // Notifiers reach the installed facade.
  g.RegisterCommand<CmdB>("Y");
  // This notifier was never given a facade, so it has to find the installed one by itself.
  Notifier().SendNotification("Y");
  EXPECT_EQ(calls, (Calls{"B:Y"}));
}
