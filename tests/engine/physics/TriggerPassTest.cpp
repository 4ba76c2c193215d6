// The trigger pass: contacts between boxes of layers set to meet, found at the start of a frame
// on the positions the previous frame left, each pair once until it separates or a collider is
// switched off, in the order of the colliders' contact keys.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr int kBullet = 9;
constexpr int kMonster = 10;
constexpr int kUi = 5;

// Records "<self>-><other>@frame" for each trigger enter it receives.
class EnterProbe : public Component {
 public:
  explicit EnterProbe(std::vector<std::string>* log) : log_(log) {
    static const MessageTable messages{{"OnTriggerEnter", MessageThunkOf<&EnterProbe::OnTriggerEnter>}};
    UseMessages(messages);
  }
  void OnTriggerEnter(const std::any& arg) {
    auto* other = std::any_cast<GameObject*>(arg);
    log_->push_back(gameObject()->name + "->" + other->name + "@" + std::to_string(Time::frameCount()));
    if (onEnter) onEnter(other);
  }
  std::function<void(GameObject*)> onEnter;

 private:
  std::vector<std::string>* log_;
};

// Moves its object to a position in its Update.
class Mover : public Component {
 public:
  Vector3 to;
  bool armed = false;
  void Update() override {
    if (armed) transform()->localPosition = to;
    armed = false;
  }
};

class TriggerPassTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Physics::SetLayersMeet(kBullet, kMonster, true);
  }

  GameObject* Box(const std::string& name, int layer, Vector3 pos, Vector3 size, bool body, int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->localPosition = pos;
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    box->contactOrder = order;
    if (body) go->AddComponent<Rigidbody>()->useGravity = false;
    go->AddComponent<EnterProbe>(&log);
    return go;
  }
  GameObject* Bullet(const std::string& name, Vector3 pos, int order = 0) {
    return Box(name, kBullet, pos, {20, 20, 1}, true, order);
  }
  GameObject* Monster(const std::string& name, Vector3 pos, int order = 0) {
    return Box(name, kMonster, pos, {80, 80, 1}, false, order);
  }
  std::string Log() {
    std::string s;
    for (auto& e : log) s += (s.empty() ? "" : ",") + e;
    return s;
  }

  std::vector<std::string> log;
};

TEST_F(TriggerPassTest, APairEntersOnceUntilItSeparates) {
  GameObject* b = Bullet("b", {0, 0, 0});
  Monster("m", {30, 0, 0});
  Application::RunFrames(3);
  EXPECT_EQ(Log(), "b->m@1,m->b@1");
  EXPECT_EQ(Physics::contactCount(), 1u);

  b->transform()->localPosition = {200, 0, 0};  // apart: |dx| 170 >= 10 + 40
  Application::RunFrame();
  EXPECT_EQ(Physics::contactCount(), 0u);
  b->transform()->localPosition = {79.9f, 0, 0};
  Application::RunFrames(2);
  EXPECT_EQ(Log(), "b->m@1,m->b@1,b->m@5,m->b@5");

  // Edges that only touch do not overlap.
  b->transform()->localPosition = {80, 0, 0};
  Application::RunFrame();
  EXPECT_EQ(Physics::contactCount(), 0u);
}

TEST_F(TriggerPassTest, SwitchingAColliderOffAndOnReportsItsOverlapsAfresh) {
  GameObject* b = Bullet("b", {0, 0, 0});
  Monster("m", {0, 0, 0});
  Application::RunFrame();
  log.clear();
  auto* box = b->GetComponent<BoxCollider>();
  box->SetEnabled(false);
  EXPECT_EQ(Physics::contactCount(), 0u);
  box->SetEnabled(true);
  Application::RunFrame();
  EXPECT_EQ(Log(), "b->m@2,m->b@2");

  // Deactivating the object does the same.
  log.clear();
  b->SetActive(false);
  Application::RunFrame();
  EXPECT_EQ(Log(), "");
  b->SetActive(true);
  Application::RunFrame();
  EXPECT_EQ(Log(), "b->m@4,m->b@4");
}

TEST_F(TriggerPassTest, OnlyActiveEnabledBoxesOfMeetingLayersWithABodyMakeContacts) {
  struct Case {
    const char* what;
    int layerA, layerB;
    bool body;
    bool inactive, disabled;
    bool contact;
  };
  const Case cases[] = {
      {"bullet and monster", kBullet, kMonster, true, false, false, true},
      {"no rigid body on either", kBullet, kMonster, false, false, false, false},
      {"a tap collider on the interface layer", kUi, kMonster, true, false, false, false},
      {"two bullets", kBullet, kBullet, true, false, false, false},
      {"an inactive monster", kBullet, kMonster, true, true, false, false},
      {"a switched-off monster collider", kBullet, kMonster, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Application::Reset();
    Physics::SetLayersMeet(kBullet, kMonster, true);
    log.clear();
    Box("a", c.layerA, {0, 0, 0}, {20, 20, 1}, c.body);
    GameObject* m = Box("m", c.layerB, {5, 5, 0}, {80, 80, 1}, false);
    if (c.inactive) m->SetActive(false);
    if (c.disabled) m->GetComponent<BoxCollider>()->SetEnabled(false);
    Application::RunFrames(2);
    EXPECT_EQ(!log.empty(), c.contact) << Log();
  }
}

TEST_F(TriggerPassTest, ContactsComeInTheOrderOfTheBulletThenTheMonsterKey) {
  Monster("m9", {0, 0, 0}, 9);
  Bullet("b5", {0, 0, 0}, 5);
  Monster("m1", {10, 0, 0}, 1);
  Bullet("b3", {0, 10, 0}, 3);
  Application::RunFrame();
  EXPECT_EQ(Log(), "b3->m1@1,m1->b3@1,b3->m9@1,m9->b3@1,b5->m1@1,m1->b5@1,b5->m9@1,m9->b5@1");
}

TEST_F(TriggerPassTest, ContactsAreFoundAtTheNextFrameStartOnThePositionsLeft) {
  GameObject* b = Bullet("b", {500, 0, 0});
  Monster("m", {0, 0, 0});
  auto* mover = b->AddComponent<Mover>();
  Application::RunFrame();
  mover->to = {0, 0, 0};
  mover->armed = true;
  Application::RunFrame();  // moved in this frame's Update, after the pass
  EXPECT_EQ(Log(), "");
  Application::RunFrame();
  EXPECT_EQ(Log(), "b->m@3,m->b@3");
}

TEST_F(TriggerPassTest, TurnedBoxesAreComparedAsTurned) {
  // A 200 by 10 bar turned by 45 degrees: its bounding square reaches the monster's box, the bar not.
  GameObject* bar = Box("bar", kBullet, {0, 0, 0}, {200, 10, 1}, true);
  bar->transform()->localRotation = Quaternion::Euler(0, 0, 45);
  Box("m", kMonster, {60, -60, 0}, {20, 20, 1}, false);
  Application::RunFrame();
  EXPECT_EQ(Log(), "");
  bar->transform()->localRotation = Quaternion::Euler(0, 0, -45);
  Application::RunFrame();
  EXPECT_EQ(Log(), "bar->m@2,m->bar@2");
}

TEST_F(TriggerPassTest, BoxesAreComparedInTheContactSpacePlane) {
  // Under a scaled parent the boxes scale too; the contact space's scale cancels out.
  GameObject* root = GameObject::Create("root");
  root->transform()->localScale = {0.01f, 0.01f, 0.01f};
  Physics::SetContactSpace(root->transform());
  GameObject* b = Bullet("b", {0, 0, 0});
  GameObject* m = Monster("m", {45, 0, 0});
  b->transform()->SetParent(root->transform(), false);
  m->transform()->SetParent(root->transform(), false);
  Application::RunFrame();
  EXPECT_EQ(Log(), "b->m@1,m->b@1");
}

TEST_F(TriggerPassTest, APairForgottenDuringTheDeliveryIsNotDeliveredTwice) {
  // The first contact switches the bullet's box off and on (a bounce): the bullet's later pair
  // of this pass is forgotten, then found afresh in the next pass, once.
  GameObject* b = Bullet("b", {0, 0, 0}, 1);
  Monster("m1", {0, 0, 0}, 1);
  Monster("m2", {5, 0, 0}, 2);
  auto* probe = b->GetComponent<EnterProbe>();
  bool toggled = false;
  probe->onEnter = [&](GameObject*) {
    if (toggled) return;
    toggled = true;
    auto* box = b->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    box->SetEnabled(true);
  };
  Application::RunFrame();
  EXPECT_EQ(Log(), "b->m1@1");
  Application::RunFrames(2);
  EXPECT_EQ(Log(), "b->m1@1,b->m1@2,m1->b@2,b->m2@2,m2->b@2");
}

}  // namespace
