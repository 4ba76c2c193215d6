// Mediator components and modules: registration with the facade, mediator names, the order of
// the triggers.
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// What the facade did with a listener (kept outside it: it outlives the component).
struct Record {
  // Gets one notification name per delivery, in order of arrival, so its size also tells how many
  // times the listener was called.
  std::vector<std::string> seen;
  int registered = 0, removed = 0;
};

// A component with a fixed interest list and name.
class Listener : public BehaviourMediator {
 public:
  // Three states matter: unset means no interests at all, an empty list is remembered but not
  // registered, and a list with names registers the component with the facade.
  std::optional<std::vector<std::string>> interests;
  std::string name = "Listener_Mediator";
  Record* record = nullptr;
  std::optional<std::vector<std::string>> GetListNotificationInterests() override { return interests; }
  std::string MediatorName() const override { return name; }
  // Dereferences record without a check, as the two hooks below do, so a test has to set it before
  // RegisterMediator.
  void HandleNotification(const engine::mvc::INotification& n) override { record->seen.push_back(n.Name()); }
  void OnRegister() override { ++record->registered; }
  void OnRemove() override { ++record->removed; }
};

// A module that counts its name reads.
class CountingModule : public Module {
 public:
  std::optional<std::vector<std::string>> interests;
  // Mutable because MediatorName is const, yet every read has to be counted.
  mutable int nameReads = 0;
  std::vector<std::string> events;
  std::optional<std::vector<std::string>> GetListNotificationInterests() override { return interests; }
  std::string MediatorName() const override {
    // Counts first and then leaves the work to Module, whose name takes a number from
    // Module::maxID the first time it is needed. The counter therefore shows whether the framework
    // asked for a name at all.
    ++nameReads;
    return Module::MediatorName();
  }
  void ModuleAwake() override { events.push_back("awake"); }
  void Show(const std::any&) override { events.push_back("show"); }
  void Close() override { events.push_back("close"); }
};

class MediatorTest : public ModuleTest {};

// Walks one listener through both cases: an empty list leaves the facade untouched, then "PING"
// registers it, delivers one notification and ends with the object's destruction. The same
// component is reused, so the clear in between also shows that a fresh registration starts from no
// stored list.
TEST_F(MediatorTest, ComponentsRegisterOnlyWithInterestsAndLeaveWhenDestroyed) {
  auto* go = engine::GameObject::Create("listener");
  auto* l = go->AddComponent<Listener>();
  Record rec;
  l->record = &rec;

  l->interests = std::vector<std::string>{};
  l->RegisterMediator();
  EXPECT_EQ(rec.registered, 0);
  ASSERT_TRUE(l->__listNoticeName.has_value()) << "the empty list is kept";
  EXPECT_FALSE(AppFacade::instance()->HasMediator(l->name));
  l->ClearMediator();  // removes a name the facade does not hold: nothing happens
  EXPECT_EQ(rec.removed, 0);
  EXPECT_FALSE(l->__listNoticeName.has_value());

  l->interests = std::vector<std::string>{"PING"};
  l->RegisterMediator();
  EXPECT_EQ(rec.registered, 1);
  AppFacade::instance()->SendNotification("PING");
  EXPECT_EQ(rec.seen, std::vector<std::string>{"PING"});

  // Destroyed any other way than Dispose, it leaves the facade too.
  engine::Destroy(go);
  // Destroy takes effect with the frame, so the removal is checked only after it has run.
  engine::Application::RunFrame();
  EXPECT_EQ(rec.removed, 1);
  // The name is spelled out because l went with its object and can no longer be read.
  EXPECT_FALSE(AppFacade::instance()->HasMediator("Listener_Mediator"));
  AppFacade::instance()->SendNotification("PING");
  // Still the single entry from the first "PING"; the second one found no listener.
  EXPECT_EQ(rec.seen.size(), 1u);
}

TEST_F(MediatorTest, AComponentThatWasNeverAwokenLeavesTheFacadeWhenItsObjectGoes) {
  // On an inactive object the component is never awoken, so the engine skips its OnDestroy.
  struct Case {
    const char* how;
    // A plain function pointer is enough since the lambdas below capture nothing.
    void (*destroy)(engine::GameObject*);
  };
  const Case cases[] = {
      {"Destroy", [](engine::GameObject* go) { engine::Destroy(go); }},
      {"DestroyImmediate", [](engine::GameObject* go) { engine::DestroyImmediate(go); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto* go = engine::GameObject::Create("sleeper");
    // Has to come before AddComponent: on an active object the component would be awoken and the
    // ordinary OnDestroy path would hide the case under test.
    go->SetActive(false);
    auto* l = go->AddComponent<Listener>();
    Record rec;
    l->record = &rec;
    l->interests = std::vector<std::string>{"PING"};
    l->RegisterMediator();
    // Proves that registration works without an awake; otherwise the check for absence after the
    // destruction would mean nothing.
    ASSERT_TRUE(AppFacade::instance()->HasMediator(l->name));
    c.destroy(go);
    // Needed for the deferred Destroy; DestroyImmediate goes through the same step so that both
    // cases share one body.
    engine::Application::RunFrame();
    EXPECT_FALSE(AppFacade::instance()->HasMediator("Listener_Mediator"));
    AppFacade::instance()->SendNotification("PING");
    EXPECT_TRUE(rec.seen.empty());
  }
}

TEST_F(MediatorTest, ABaseWithInterestsButNoNameFailsAtRegistration) {
  // Leaves MediatorName to BehaviourMediator, whose version throws. With a non-empty list,
  // registration has to read the name and so runs into that exception.
  class Nameless : public BehaviourMediator {
    std::optional<std::vector<std::string>> GetListNotificationInterests() override { return std::vector<std::string>{"X"}; }
  };
  auto* n = engine::GameObject::Create("n")->AddComponent<Nameless>();
  try {
    n->RegisterMediator();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Mediator Method is not implemented");
  }
  // Drops the stored list by hand, so that the later teardown of the object has no interests to
  // clear and does not ask for the name that throws.
  n->__listNoticeName.reset();
}

// The fixture sets Module::maxID back to 10 before each test, which is what makes the literal
// numbers valid. Each first registration takes the current value and raises it by one: A gets 10,
// B 11, C 12, leaving 13.
TEST_F(MediatorTest, MediatorNamesCountFromTenAcrossModules) {
  std::vector<CountingModule*> mods;
  for (const char* name : {"A", "B", "C"}) {
    auto* m = engine::GameObject::Create(name)->AddComponent<CountingModule>();
    m->SetModuleName(name);
    m->interests = std::vector<std::string>{"X"};
    m->TriggerModuleAwake();
    mods.push_back(m);
  }
  // Reading the name again here takes no further number; the one given at registration is kept in
  // mediatorKey.
  EXPECT_EQ(mods[0]->MediatorName(), "Mediator___A10");
  EXPECT_EQ(mods[1]->MediatorName(), "Mediator___B11");
  EXPECT_EQ(mods[2]->MediatorName(), "Mediator___C12");
  EXPECT_TRUE(AppFacade::instance()->HasMediator("Mediator___B11"));

  // Cleared and registered again: the same name.
  mods[0]->ClearMediator();
  // Clearing ends the registration but not the key, so the name stays "Mediator___A10" and maxID
  // stays at 13.
  mods[0]->RegisterMediator();
  EXPECT_EQ(mods[0]->mediatorKey, "Mediator___A10");
  EXPECT_EQ(Module::maxID, 13u);

  // No interests: the name is never read and no number is taken; an empty list reads it (and
  // takes a number) only when cleared.
  auto* none = engine::GameObject::Create("N")->AddComponent<CountingModule>();
  none->SetModuleName("N");
  none->TriggerModuleAwake();
  none->ClearMediator();
  EXPECT_EQ(none->nameReads, 0);
  auto* empty = engine::GameObject::Create("E")->AddComponent<CountingModule>();
  empty->SetModuleName("E");
  empty->interests = std::vector<std::string>{};
  empty->TriggerModuleAwake();
  EXPECT_EQ(Module::maxID, 13u);
  empty->ClearMediator();
  EXPECT_EQ(Module::maxID, 14u);
}

TEST_F(MediatorTest, TriggersRunScriptFirstThenNativeThenCallback) {
  // With no native class given, MakeRow marks the row as script code.
  SetTable({{"Scripted", "", "ScriptedModule"}});
  Run(R"LUA(
ScriptedModule = class("ScriptedModule", LuaModule)
function ScriptedModule:TriggerModuleAwake() Note("luaAwake:" .. tostring(self.moduleIns.moduleName)) end
)LUA");
  auto* m = engine::GameObject::Create("Scripted")->AddComponent<CountingModule>();
  m->SetModuleName("Scripted");
  // Ties the script object to m. It comes before the triggers, since they reach the script through
  // this binding.
  LuaModuleProxy::Create("ScriptedModule", m);
  // The callbacks write to the same list as the native hooks, so their place after "show" and
  // "close" can be compared directly.
  m->onShow.Add([&](Module*) { m->events.push_back("onShow"); });
  m->onClose.Add([&](Module*) { m->events.push_back("onClose"); });
  m->TriggerModuleAwake();
  m->TriggerShow(std::string("d"));
  m->TriggerClose();
  // The scene triggers reach the script and add nothing to m->events. The times 0.5 and 0.25 are
  // exact in binary, so Lua prints them without rounding digits.
  m->TriggerEnterScene(3, 0.5f);
  m->TriggerOutScene(3, 0.25f);
  EXPECT_EQ(m->events, (std::vector<std::string>{"awake", "show", "onShow", "close", "onClose"}));
  EXPECT_EQ(LogText(), "luaAwake:Scripted,Show:ScriptedModule:d,Close:ScriptedModule,Enter:3:0.5,Out:3:0.25");

  // Disposed twice: the second time leaves the facade untouched.
  engine::Ref<LuaModuleProxy> proxy = m->luaModule;
  m->Dispose();
  m->Dispose();
  // m can still be read because no frame has run since Dispose; the object goes with the next one.
  EXPECT_TRUE(m->isDispose);
  // The script hears of both calls, hence two "Dispose" entries.
  EXPECT_EQ(LogText(), "luaAwake:Scripted,Show:ScriptedModule:d,Close:ScriptedModule,Enter:3:0.5,Out:3:0.25,"
                       "Dispose:ScriptedModule,Dispose:ScriptedModule");
    engine::Application::RunFrame();
  EXPECT_FALSE(proxy) << "the binding goes with the view";
}

TEST_F(MediatorTest, AModuleWithoutBindingOrCallbackOnlyRunsItsShow) {
  auto* m = engine::GameObject::Create("plain")->AddComponent<CountingModule>();
  // An empty value as the data, with no binding and no onShow listener: the trigger has to pass
  // over both and still run Show.
  m->TriggerShow({});
  EXPECT_EQ(m->events, std::vector<std::string>{"show"});
  EXPECT_THROW(m->isLuaCode(), std::out_of_range) << "a name the table lacks";
}

}  // namespace
