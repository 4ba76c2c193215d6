// The broadcast walk over the map: an object before its children, children in index order, and
// the step back by the number of children removed while a child's subtree ran.
#include <functional>

#include "tests/battle/BattleFieldFixture.h"

namespace {

std::vector<std::string> visits;

// Records its object's name on "FightUpdate" and then runs its action once.
class WalkProbe : public engine::Component {
 public:
  WalkProbe() {
    DeclareMessage("FightUpdate", [this](const std::any&) {
      visits.push_back(name());
      if (action) {
        auto a = std::move(action);
        action = nullptr;
        a();
      }
    });
  }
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
