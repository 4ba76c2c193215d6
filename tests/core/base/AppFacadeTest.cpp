/*
 * Tests the application's facade: its identity as the installed singleton, commands registered for
 * several notifications at once, and typed proxy lookup. The commands are constructed by the
 * facade, so they report through file-level variables, which the fixture points at its own list
 * before each test. The facade is dropped between tests by the base fixture, so registrations do
 * not carry over.
 */
#include "core/base/AppFacade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/core/CoreTestFixture.h"
#include "engine/mvc/Proxy.h"

namespace {

// Must point at the running test's list before a notification is sent, since Execute writes
// through it unchecked.
std::vector<std::string>* executed = nullptr;
int commandsMade = 0;

class RecordCommand : public engine::mvc::SimpleCommand {
 public:
  RecordCommand() { ++commandsMade; }
  void Execute(const engine::mvc::INotification& n) override { executed->push_back(n.Name()); }
};

class DataProxy : public engine::mvc::Proxy {
 public:
  DataProxy() : Proxy("data") {}
};
class OtherProxy : public engine::mvc::Proxy {
 public:
  OtherProxy() : Proxy("other") {}
};

class AppFacadeTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    executed = &names;
    commandsMade = 0;
  }
  std::vector<std::string> names;
};

TEST_F(AppFacadeTest, IsTheFrameworksFacadeSingleton) {
  AppFacade* f = AppFacade::instance();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(&engine::mvc::Facade::Instance(), f);
  EXPECT_EQ(AppFacade::instance(), f);
  // Another class of facade installed: no AppFacade to give.
  engine::mvc::Facade::Install(std::make_unique<engine::mvc::Facade>());
  // The installed facade is a plain one, so instance() gives null instead of a wrongly typed
  // pointer.
  EXPECT_EQ(AppFacade::instance(), nullptr);
}

TEST_F(AppFacadeTest, RegisterMultiCommandMakesOneCommandPerNotification) {
  AppFacade* f = AppFacade::instance();
  // An empty list is accepted and registers nothing.
  f->RegisterMultiCommand<RecordCommand>({});
  EXPECT_FALSE(f->HasCommand("a"));
  f->RegisterMultiCommand<RecordCommand>({"a", "b", "c"});
  f->SendNotification("b");
  f->SendNotification("a");
  f->SendNotification("c");
  f->SendNotification("c");
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c", "c"}));
  // Four notifications build four commands: "c", sent twice, gets a new one each time, and
  // registering builds none.
  EXPECT_EQ(commandsMade, 4);
  f->RemoveMultiCommand({"a", "c"});
  names.clear();
  for (const char* n : {"a", "b", "c"}) f->SendNotification(n);
  // "b" was not in the removed list and still runs, while sending "a" or "c" has no effect and
  // raises no error.
  EXPECT_EQ(names, (std::vector<std::string>{"b"}));
}

TEST_F(AppFacadeTest, RegisterMultiCommandTwiceStillCallsOnce) {
  AppFacade* f = AppFacade::instance();
  f->RegisterMultiCommand<RecordCommand>({"a"});
  f->RegisterMultiCommand<RecordCommand>({"a"});
  f->SendNotification("a");
  // The second registration under the same name does not stack, so one send gives one entry.
  EXPECT_EQ(names.size(), 1u);
}

TEST_F(AppFacadeTest, GetProxyByNameAndClass) {
  AppFacade* f = AppFacade::instance();
  EXPECT_EQ(f->GetProxy<DataProxy>("data"), nullptr);
  auto p = std::make_shared<DataProxy>();
  f->RegisterProxy(p);
  f->RegisterProxy(std::make_shared<OtherProxy>());
  EXPECT_EQ(f->GetProxy<DataProxy>("data"), p);
  // A missing name gives null, but a name held by a proxy of another class throws.
  EXPECT_THROW(f->GetProxy<DataProxy>("other"), std::bad_cast);
}

}  // namespace
