// The broadcast walk over the map: an object before its children, children in index order, and
// the step back by the number of children removed while a child's subtree ran.
#include <cctype>
#include <functional>

#include "tests/battle/BattleFieldFixture.h"

namespace {

std::vector<std::string> visits;

// A probe's visit: its object's name, then its action, once.
void Visit(const engine::Component* probe, std::function<void()>& action) {
  visits.push_back(probe->name());
  if (action) {
    auto a = std::move(action);
    action = nullptr;
    a();
  }
}

// Records its visit on "FightUpdate" (a handler of its own).
class WalkProbe : public engine::Component {
 public:
  WalkProbe() {
    DeclareMessage("FightUpdate", [this](const std::any&) { Visit(this, action); });
  }
  std::function<void()> action;
};

// The same, with its handler in its class's table (the walk calls it without touching the
// component).
class TableProbe : public engine::Component {
 public:
  TableProbe() { UseMessages(Messages()); }
  static const engine::MessageTable& Messages() {
    static const engine::MessageTable table{
        {"FightUpdate", engine::MessageThunkOf<&TableProbe::FightUpdate>},
        // Heard and ignored: their walks make plans of their own.
        {"AniUpdate", engine::MessageThunkOf<&TableProbe::Ignore>},
        {"FightPause", engine::MessageThunkOf<&TableProbe::Ignore>},
        {"FightResume", engine::MessageThunkOf<&TableProbe::Ignore>},
        {"BenchNotice", engine::MessageThunkOf<&TableProbe::Ignore>},
        {"Other", engine::MessageThunkOf<&TableProbe::Ignore>},
    };
    return table;
  }
  void FightUpdate() { Visit(this, action); }
  void Ignore() {}
  std::function<void()> action;
};

class BroadcastWalkTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
    ASSERT_TRUE(StartBattle());
    field()->isPause = true;  // the walk alone, not the tick
    visits.clear();
  }

  // Children A..E of a fresh object under the monster root, each with a probe.
  std::map<std::string, WalkProbe*> MakeRow() {
    engine::GameObject* row = engine::GameObject::Create("Row");
    row->transform()->SetParent(field()->monsterRoot()->transform(), false);
    std::map<std::string, WalkProbe*> probes;
    for (const char* n : {"A", "B", "C", "D", "E"}) {
      engine::GameObject* go = engine::GameObject::Create(n);
      go->transform()->SetParent(row->transform(), false);
      probes[n] = go->AddComponent<WalkProbe>();
    }
    return probes;
  }
  void Park(WalkProbe* p) { p->transform()->SetParent(field()->cacheRoot()->transform(), false); }
};

TEST_F(BroadcastWalkTest, RemovalsDuringTheWalkFollowTheStepBackRule) {
  struct Case {
    const char* what;
    std::function<void(BroadcastWalkTest&, std::map<std::string, WalkProbe*>&)> arrange;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"nothing removed", [](BroadcastWalkTest&, auto&) {}, {"A", "B", "C", "D", "E"}},
      {"B parks itself",
       [](BroadcastWalkTest& t, auto& p) { p["B"]->action = [&t, b = p["B"]] { t.Park(b); }; },
       {"A", "B", "C", "D", "E"}},
      {"B destroys itself at once",
       [](BroadcastWalkTest&, auto& p) { p["B"]->action = [b = p["B"]] { engine::DestroyImmediate(b->gameObject()); }; },
       {"A", "B", "C", "D", "E"}},
      // A later sibling removed: the index steps back too, so C is visited again, and E not.
      {"C parks E",
       [](BroadcastWalkTest& t, auto& p) { p["C"]->action = [&t, e = p["E"]] { t.Park(e); }; },
       {"A", "B", "C", "C", "D"}},
      {"A parks itself and B",
       [](BroadcastWalkTest& t, auto& p) {
         p["A"]->action = [&t, a = p["A"], b = p["B"]] {
           t.Park(a);
           t.Park(b);
         };
       },
       {"A", "C", "D", "E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto probes = MakeRow();
    std::map<std::string, engine::Ref<WalkProbe>> refs;
    for (const auto& [n, p] : probes) refs[n] = engine::Ref<WalkProbe>(p);
    c.arrange(*this, probes);
    visits.clear();
    field()->SendMessageAll("FightUpdate");
    EXPECT_EQ(visits, c.order);
    // Parked objects under the inactive cache root hear nothing afterwards.
    visits.clear();
    field()->SendMessageAll("FightUpdate");
    std::vector<std::string> left;
    for (const auto& [n, p] : refs)
      if (p && p->transform()->IsChildOf(field()->monsterRoot()->transform()))
        left.push_back(n);
    EXPECT_EQ(visits, left);
    for (engine::Transform* t : std::vector<engine::Transform*>(field()->monsterRoot()->transform()->children()))
      engine::DestroyImmediate(t->gameObject());
  }
}

// A handler that switches later siblings off or on, or takes a later sibling's receiver away or
// gives one, is seen by the rest of the same walk; with silent siblings between the receivers.
TEST_F(BroadcastWalkTest, LaterSiblingsChangedDuringTheWalkAreSeenAtOnce) {
  using Objects = std::map<std::string, engine::GameObject*>;
  struct Case {
    const char* what;
    const char* actor;
    std::function<void(Objects&)> action;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"nothing changes", "B", [](Objects&) {}, {"A", "B", "C", "D"}},
      {"B switches C off", "B", [](Objects& o) { o["C"]->SetActive(false); }, {"A", "B", "D"}},
      {"B switches off C and D", "B", [](Objects& o) {
         o["C"]->SetActive(false);
         o["D"]->SetActive(false);
       },
       {"A", "B"}},
      {"A switches the silent x on, with a receiver below it", "A",
       [](Objects& o) {
         engine::GameObject* y = engine::GameObject::Create("Y");
         y->transform()->SetParent(o["x"]->transform(), false);
         y->AddComponent<TableProbe>();
       },
       {"A", "Y", "B", "C", "D"}},
      {"B destroys C's receiver", "B", [](Objects& o) { engine::DestroyImmediate(o["C"]->GetComponent<TableProbe>()); },
       {"A", "B", "D"}},
      {"B gives the silent z a receiver", "B", [](Objects& o) { o["z"]->AddComponent<TableProbe>(); },
       {"A", "B", "z", "C", "D"}},
      // The walks of other messages push this message's plan out while it is walked (asan).
      {"B sends five other messages over the map", "B",
       [this](Objects&) {
         for (const char* other : {"AniUpdate", "FightPause", "FightResume", "BenchNotice", "Other"})
           field()->SendMessageAll(other);
       },
       {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* row = engine::GameObject::Create("Row");
    row->transform()->SetParent(field()->monsterRoot()->transform(), false);
    Objects objects;
    for (const char* n : {"A", "x", "B", "z", "C", "D"}) {
      engine::GameObject* go = engine::GameObject::Create(n);
      go->transform()->SetParent(row->transform(), false);
      objects[n] = go;
      if (std::isupper(static_cast<unsigned char>(n[0]))) go->AddComponent<TableProbe>();
    }
    objects[c.actor]->GetComponent<TableProbe>()->action = [&] { c.action(objects); };
    visits.clear();
    field()->SendMessageAll("FightUpdate");
    EXPECT_EQ(visits, c.order);
    engine::DestroyImmediate(row);
  }
}

// Changes made between walks (switches, receivers given and taken, a move, other messages sent
// in between) are seen by the next walk.
TEST_F(BroadcastWalkTest, ChangesBetweenWalksAreSeenByTheNext) {
  engine::GameObject* row = engine::GameObject::Create("Row");
  row->transform()->SetParent(field()->monsterRoot()->transform(), false);
  std::map<std::string, engine::GameObject*> o;
  for (const char* n : {"A", "x", "B", "z", "C", "D"}) {
    engine::GameObject* go = engine::GameObject::Create(n);
    go->transform()->SetParent(row->transform(), false);
    o[n] = go;
    if (std::isupper(static_cast<unsigned char>(n[0]))) go->AddComponent<TableProbe>();
  }
  const auto walk = [&] {
    visits.clear();
    for (const char* other : {"AniUpdate", "FightPause", "FightResume", "BenchNotice", "Other"})
      field()->SendMessageAll(other);  // plans of other messages come and go
    field()->SendMessageAll("FightUpdate");
    return visits;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(walk(), (V{"A", "B", "C", "D"}));
  EXPECT_EQ(walk(), (V{"A", "B", "C", "D"}));
  o["C"]->SetActive(false);
  EXPECT_EQ(walk(), (V{"A", "B", "D"}));
  o["z"]->AddComponent<TableProbe>();
  EXPECT_EQ(walk(), (V{"A", "B", "z", "D"}));
  o["C"]->SetActive(true);
  EXPECT_EQ(walk(), (V{"A", "B", "z", "C", "D"}));
  engine::DestroyImmediate(o["D"]->GetComponent<TableProbe>());
  EXPECT_EQ(walk(), (V{"A", "B", "z", "C"}));
  o["B"]->transform()->SetSiblingIndex(0);
  EXPECT_EQ(walk(), (V{"B", "A", "z", "C"}));
  engine::DestroyImmediate(o["A"]);
  EXPECT_EQ(walk(), (V{"B", "z", "C"}));
  engine::DestroyImmediate(row);
}

TEST_F(BroadcastWalkTest, ChildrenAddedDuringTheWalkWaitForTheNextOne) {
  auto probes = MakeRow();
  engine::Transform* row = probes["A"]->transform()->parent();
  probes["B"]->action = [row] {
    engine::GameObject* f = engine::GameObject::Create("F");
    f->transform()->SetParent(row, false);
    f->AddComponent<WalkProbe>();
  };
  field()->SendMessageAll("FightUpdate");
  EXPECT_EQ(visits, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  visits.clear();
  field()->SendMessageAll("FightUpdate");
  EXPECT_EQ(visits, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
}

}  // namespace
