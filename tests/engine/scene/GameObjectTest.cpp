/*
 * Checks the life of objects and components: callback order, activation, destruction, lookups,
 * scene loads, transforms and messages. Components write what happens to them into the shared
 * `calls` log. A typical test clears it, makes a change or runs a frame, and compares the whole
 * log, so an extra or missing callback fails as well as a wrong order. Activation and reparenting
 * call back before they return, while Start, Update and a plain Destroy wait for
 * Application::RunFrame. The later tests cover how a message name finds its handler and which
 * objects a broadcast reaches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

std::vector<std::string> calls;

// Logs its lifecycle callbacks as "tag.Callback". The tag is read when the callback runs, so
// entries made before a test sets it carry the default "r".
class Recorder : public Component {
 public:
  std::string tag = "r";
  void Awake() override { calls.push_back(tag + ".Awake"); }
  void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
  void Start() override { calls.push_back(tag + ".Start"); }
  void Update() override { calls.push_back(tag + ".Update"); }
  void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

Recorder* AddRecorder(GameObject* go, const std::string& tag) {
  // The tag must be set before Awake, so add to an inactive holder first when needed.
  auto* r = go->AddComponent<Recorder>();
  r->tag = tag;
  return r;
}

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    calls.clear();
  }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(SceneTest, CallbackOrderFromAddToDestroy) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  // Awake and OnEnable have run when AddComponent returns.
  EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"}));
  calls.clear();
  Application::RunFrame();
  EXPECT_EQ(calls, (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
  calls.clear();
  Application::RunFrame();
  EXPECT_EQ(calls, (Calls{"r.Update", "r.LateUpdate"}));
  calls.clear();

  // A Ref turns false once its target is destroyed, so the test can ask about the object later
  // without touching its memory.
  Ref<GameObject> goRef(go);
  Ref<Recorder> rRef(r);
  Destroy(go);
  // Destruction waits for the end of the frame: still there, still updated this frame.
  EXPECT_TRUE(goRef);
  EXPECT_TRUE(calls.empty());
  Application::RunFrame();
  EXPECT_EQ(calls, (Calls{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(rRef);
  EXPECT_EQ(GameObject::Find("a"), nullptr);
  calls.clear();
  // A further frame shows that the destroyed component was also taken out of the frame loop.
  Application::RunFrame();
  EXPECT_TRUE(calls.empty());
}

TEST_F(SceneTest, InactiveObjectDefersAwakeUntilActivated) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  auto* r = child->AddComponent<Recorder>();
  r->tag = "c";
  EXPECT_TRUE(calls.empty());
  // The child's own flag stays true: only the parent keeps it inactive, and that alone holds back
  // Awake.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Application::RunFrame();
  EXPECT_TRUE(calls.empty()) << "no Start or Update while inactive";

  // Activation runs Awake and OnEnable down the tree before SetActive returns. Start still waits
  // for the next frame.
  parent->SetActive(true);
  EXPECT_EQ(calls, (Calls{"c.Awake", "c.OnEnable"}));
  calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(calls, (Calls{"c.OnDisable"}));
  calls.clear();
  parent->SetActive(true);
  EXPECT_EQ(calls, (Calls{"c.OnEnable"})) << "Awake runs once";
  calls.clear();
  Application::RunFrame();
  EXPECT_EQ(calls, (Calls{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(SceneTest, DisabledComponentGetsNoFrameCallsAndStartWaitsForEnable) {
  auto* go = GameObject::Create("a");
  // Added to an active object, the component would get its OnEnable inside AddComponent, before
  // the test could disable it.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  go->SetActive(true);
  // Awake depends on the object being active, OnEnable also on the component being enabled, so
  // only the first has run.
  EXPECT_EQ(calls, (Calls{"r.Awake"}));
  calls.clear();
  Application::RunFrame();
  EXPECT_TRUE(calls.empty());
  // Start is still owed after the frame spent disabled and comes in the first frame after
  // enabling.
  r->SetEnabled(true);
  EXPECT_EQ(calls, (Calls{"r.OnEnable"}));
  calls.clear();
  Application::RunFrame();
  EXPECT_EQ(calls, (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
  calls.clear();
  r->SetEnabled(false);
  Application::RunFrame();
  EXPECT_EQ(calls, (Calls{"r.OnDisable"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      calls.push_back("spawner.Update");
      // Spawns once only, so the second frame shows nothing but the late component's start.
      if (done) return;
      done = true;
      AddRecorder(gameObject(), "late");
    }
  };
  auto* go = GameObject::Create("a");
  go->AddComponent<Spawner>();
  Application::RunFrame();
  // Its Awake/OnEnable run inside AddComponent (tag is set afterwards, so they show the default tag).
  EXPECT_EQ(calls, (Calls{"spawner.Update", "r.Awake", "r.OnEnable"}));
  calls.clear();
  Application::RunFrame();
  // Start of a waiting component runs before any Update of the frame, even that of components
  // added earlier.
  EXPECT_EQ(calls, (Calls{"late.Start", "spawner.Update", "late.Update", "late.LateUpdate"}));
}

TEST_F(SceneTest, FrameLoopCatchesWhatCallbacksThrow) {
  struct Thrower : Component {
    void Awake() override { throw std::runtime_error("awake failed"); }
    void Update() override { throw std::runtime_error("update failed"); }
  };
  auto* go = GameObject::Create("a");
  // Awake throws inside this call. The exception is caught and logged there, so the caller still
  // gets its pointer.
  auto* t = go->AddComponent<Thrower>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(go->GetComponent<Thrower>(), t) << "a failing Awake still leaves the component on its object";
  AddRecorder(go, "after");
  calls.clear();
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_TRUE(Logged(LogType::Exception, "awake failed"));
  // One from Awake and one from Update in each of the two frames. The failing component is not
  // switched off after its first exception.
  EXPECT_EQ(Count(LogType::Exception), 3);
  EXPECT_TRUE(Logged(LogType::Exception, "update failed (object \"a\")"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.Update"), 2) << "the frame goes on after a failure";
}

TEST_F(SceneTest, DestroyedComponentLeavesObject) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  calls.clear();
  Destroy(r);
  // Destroy only marks the component: until the frame ends it is still found on its object.
  EXPECT_EQ(go->GetComponent<Recorder>(), r);
  Application::RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(go->components().size(), 1u) << "only the transform is left";
  // Although marked before its first frame, the component still gets Start and a full round of
  // updates before it is taken away.
  EXPECT_EQ(calls, (Calls{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  // A transform cannot be destroyed on its own.
  Destroy(go->transform());
  EXPECT_TRUE(Logged(LogType::Error, "Can't destroy Transform"));
}

TEST_F(SceneTest, DestroyWithDelayAndImmediateAndChildrenFirst) {
  auto* parent = GameObject::Create("p");
  AddRecorder(parent, "p");
  auto* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  AddRecorder(child, "c");
  Application::RunFrame();
  calls.clear();

  Ref<GameObject> p(parent), c(child);
  // Two frames make 0.2 s, which is short of the delay. The third makes 0.3 s, and the object goes
  // at the end of that frame.
  Destroy(parent, 0.25f);  // 0.1 s per frame
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_TRUE(p);
  Application::RunFrame();
  EXPECT_FALSE(p);
  EXPECT_FALSE(c) << "children go with their parent";
  // The frames before also logged updates, so only the last four entries are compared: the child
  // is completely torn down before its parent's OnDisable.
  Calls tail(calls.end() - 4, calls.end());
  EXPECT_EQ(tail, (Calls{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));

  auto* x = GameObject::Create("x");
  Ref<GameObject> xr(x);
  DestroyImmediate(x);
  EXPECT_FALSE(xr);
  DestroyImmediate(x);  // harmless: the memory stays until the frame ends
  Destroy(x);
  Application::RunFrame();
}

TEST_F(SceneTest, DestroyImmediateOfOwnObjectInsideUpdateIsSafe) {
  struct SelfDestroyer : Component {
    void Update() override {
      DestroyImmediate(gameObject());
      // gameObject() can still be used after the destruction because the memory is kept until the
      // frame ends. This Update is itself running on a component of the destroyed object.
      calls.push_back(gameObject()->IsDestroyed() ? "gone" : "still");
    }
  };
  auto* go = GameObject::Create("a");
  go->AddComponent<SelfDestroyer>();
  AddRecorder(go, "r");
  calls.clear();
  Application::RunFrame();
  // Start runs ahead of all updates, so r gets it. Its teardown runs inside DestroyImmediate,
  // hence before "gone", and r gets neither Update nor LateUpdate although both were due in this
  // frame.
  EXPECT_EQ(calls, (Calls{"r.Start", "r.OnDisable", "r.OnDestroy", "gone"}));
}

TEST_F(SceneTest, MessagesByName) {
  struct Base : Component {
    Base() {
      // The handler reads the label when the message arrives, so the label may be set after
      // AddComponent has run this constructor.
      DeclareMessage("OnClick", [this](const std::any&) { calls.push_back(label + ".base"); });
    }
    std::string label = "x";
  };
  struct Derived : Base {
    Derived() {
      // Runs after Base's constructor has declared the same name. The later declaration replaces
      // the earlier one, so a message calls one handler on this component, not two.
      DeclareMessage("OnClick", [this](const std::any& a) {
        // The cast needs exactly a std::string in the payload and throws for anything else, a
        // string literal included. That is why the senders below wrap their text in std::string.
        calls.push_back(label + ".derived:" + std::any_cast<std::string>(a));
      });
    }
  };
  struct Deaf : Component {};

  auto* root = GameObject::Create("root");
  root->AddComponent<Base>()->label = "b";
  root->AddComponent<Deaf>();
  root->AddComponent<Derived>()->label = "d";
  auto* kid = GameObject::Create("kid");
  kid->transform()->SetParent(root->transform());
  kid->AddComponent<Base>()->label = "k";
  auto* off = GameObject::Create("off");
  off->transform()->SetParent(root->transform());
  off->AddComponent<Base>()->label = "off";
  off->SetActive(false);

  // SendMessage stays on the object itself: kid has a handler too but hears nothing until the
  // broadcast.
  root->SendMessage("OnClick", std::string("go"));
  EXPECT_EQ(calls, (Calls{"b.base", "d.derived:go"})) << "every handler of the object, the most derived one";
  calls.clear();
  root->BroadcastMessage("OnClick", std::string("all"));
  EXPECT_EQ(calls, (Calls{"b.base", "d.derived:all", "k.base"})) << "parent first, inactive child skipped";
  calls.clear();
  off->SendMessage("OnClick", std::string("x"));
  EXPECT_TRUE(calls.empty()) << "inactive objects receive nothing";

  // By default a message nobody handles is no error. It is logged only when the sender asks for a
  // receiver.
  root->SendMessage("NobodyListens");
  EXPECT_EQ(Count(LogType::Error), 0);
  root->SendMessage("NobodyListens", {}, SendMessageOptions::RequireReceiver);
  EXPECT_TRUE(Logged(LogType::Error, "SendMessage NobodyListens has no receiver!"));
}

TEST_F(SceneTest, LookupsByTypeAndName) {
  struct Widget : Component {};
  struct Label : Widget {};
  auto* root = GameObject::Create("UI Root");
  auto* a = GameObject::Create("a");
  a->transform()->SetParent(root->transform());
  auto* b = GameObject::Create("b");
  b->transform()->SetParent(a->transform());
  auto* c = GameObject::Create("c");
  c->transform()->SetParent(root->transform());
  Label* la = a->AddComponent<Label>();
  Label* lb = b->AddComponent<Label>();
  Widget* wc = c->AddComponent<Widget>();

  EXPECT_EQ(a->GetComponent<Widget>(), la) << "base classes match";
  EXPECT_EQ(root->GetComponentInChildren<Widget>(), la);
  // The search goes depth first: a, then b below it, and only then a's sibling c.
  EXPECT_EQ(root->GetComponentsInChildren<Widget>(), (std::vector<Widget*>{la, lb, wc}));
  // The search upwards begins at the component's own object, so it finds itself before any parent.
  EXPECT_EQ(lb->GetComponentInParent<Label>(), lb);
  EXPECT_EQ(b->GetComponentInParent<Widget>(), lb);

  // Takes b out of the normal lookups too, as b is below a. Passing true includes inactive objects
  // again.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Widget>(), (std::vector<Widget*>{wc}));
  EXPECT_EQ(root->GetComponentsInChildren<Widget>(true), (std::vector<Widget*>{la, lb, wc}));
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  EXPECT_EQ(GameObject::Find("b", true), b);
  EXPECT_EQ(GameObject::Find("c"), c);
  // A path is followed from child to child below root and also passes through inactive objects,
  // which a is at this point.
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
  // Only root itself is looked at. Its children have widgets, but a new one is added here, and the
  // second call returns that same one.
  Widget* added = root->GetOrAddComponent<Widget>();
  EXPECT_EQ(root->GetComponent<Widget>(), added);
  EXPECT_EQ(root->GetOrAddComponent<Widget>(), added);
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesSceneLoad) {
  auto* kept = GameObject::Create("kept");
  AddRecorder(kept, "kept");
  auto* keptChild = GameObject::Create("keptChild");
  keptChild->transform()->SetParent(kept->transform());
  DontDestroyOnLoad(keptChild);  // marks its top-level ancestor
  auto* dropped = GameObject::Create("dropped");
  AddRecorder(dropped, "dropped");
  Ref<GameObject> k(kept), kc(keptChild), d(dropped);
  EXPECT_TRUE(kept->dontDestroyOnLoad());
  calls.clear();

  SceneManager::LoadScene(nlohmann::json::parse(R"({"name": "Next", "objects": [{"name": "fresh"}]})"));
  EXPECT_TRUE(k);
  EXPECT_TRUE(kc);
  EXPECT_FALSE(d);
  // The load has finished inside the call, without a frame. The kept object is not torn down and
  // restarted but sees no callback at all.
  EXPECT_EQ(calls, (Calls{"dropped.OnDisable", "dropped.OnDestroy"}));
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
  EXPECT_EQ(GameObject::Find("kept"), kept);
}

TEST_F(SceneTest, TransformHierarchyAndSpace) {
  auto* p = GameObject::Create("p");
  auto* c = GameObject::Create("c");
  p->transform()->localPosition = {10, 0, 0};
  p->transform()->localScale = {2, 2, 2};
  // The child's local (1, 0, 0) becomes (2, 0, 0) by the scale, (0, 2, 0) by the quarter turn
  // around z and (10, 2, 0) by the parent's position. InverseTransformPoint undoes these steps.
  p->transform()->SetLocalEulerAngles({0, 0, 90});
  c->transform()->localPosition = {1, 0, 0};

  c->transform()->SetParent(p->transform(), false);  // keeps local values
  Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  Vector3 back = p->transform()->InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  c->transform()->SetParent(nullptr, true);  // keeps the world position
  // Without a parent, local and world are the same, so the former world position and the parent's
  // scale of 2 now appear as local values.
  EXPECT_NEAR(c->transform()->localPosition.x, 10, 1e-4);
  EXPECT_NEAR(c->transform()->localPosition.y, 2, 1e-4);
  EXPECT_NEAR(c->transform()->localScale.x, 2, 1e-4);

  // No cycles.
  c->transform()->SetParent(p->transform());
  // c is already below p, so this would close a loop. The call is refused with an error and p
  // stays without a parent.
  p->transform()->SetParent(c->transform());
  EXPECT_TRUE(Logged(LogType::Error, "own descendant"));
  EXPECT_EQ(p->transform()->parent(), nullptr);

  // Sibling order.
  auto* d = GameObject::Create("d");
  auto* e = GameObject::Create("e");
  d->transform()->SetParent(p->transform());
  // The children are now c, d, e. Moving c to the end gives d, e, c, and putting e at index 0
  // gives e, d, c.
  e->transform()->SetParent(p->transform());
  EXPECT_EQ(p->transform()->GetChild(0), c->transform());
  c->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(2), c->transform());
  e->transform()->SetSiblingIndex(0);
  EXPECT_EQ(p->transform()->GetChild(0), e->transform());
  EXPECT_EQ(e->transform()->GetSiblingIndex(), 0);
  // An index past the last child gives null instead of failing.
  EXPECT_EQ(p->transform()->GetChild(5), nullptr);
}

TEST_F(SceneTest, EulerAnglesRoundTrip) {
  // The set includes angles near and at 90 degrees around x (89 and 270), where different triples
  // can describe the same rotation.
  const Vector3 cases[] = {{0, 0, 0}, {0, 0, 90}, {30, 45, 60}, {10, 200, 350}, {89, 10, 0}, {270, 0, 0}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Quaternion q2 = Quaternion::Euler(q.eulerAngles());
    Vector3 probe{0.3f, -1.2f, 2.5f};
    // Compares what the two rotations do to a vector, not the angles, which may differ although
    // the rotation is the same.
    Vector3 a = q * probe, b = q2 * probe;
    EXPECT_NEAR(a.x, b.x, 1e-3) << e.x << "," << e.y << "," << e.z;
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
  }
  // z first, then x, then y.
  Vector3 v = Quaternion::Euler(90, 90, 0) * Vector3{0, 0, 1};
  EXPECT_NEAR(v.y, -1, 1e-5);
  Vector3 r = Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0};
  EXPECT_NEAR(r.y, 1, 1e-5);
}

TEST_F(SceneTest, ReparentingUnderInactiveParentDisables) {
  auto* off = GameObject::Create("off");
  off->SetActive(false);
  auto* go = GameObject::Create("a");
  AddRecorder(go, "a");
  calls.clear();
  // Reparenting alone changes whether the object is active, so the callbacks run inside SetParent.
  // Moving back gives OnEnable but no second Awake.
  go->transform()->SetParent(off->transform());
  EXPECT_EQ(calls, (Calls{"a.OnDisable"}));
  calls.clear();
  go->transform()->SetParent(nullptr);
  EXPECT_EQ(calls, (Calls{"a.OnEnable"}));
}

namespace {

// Handlers from class tables: a derived class's table names its base's and wins where both name
// a message; a virtual handler reaches the most derived override.
class TableBase : public Component {
 public:
  static const MessageTable& Messages() {
    // Built on the first call and shared by all instances. As a static inside a function it is
    // also ready whenever a derived class's table needs its address.
    static const MessageTable table{
        {"OnClick", MessageThunkOf<&TableBase::OnClick>},
        {"OnHover", MessageThunkOf<&TableBase::OnHover>},
    };
    return table;
  }
  TableBase() { UseMessages(Messages()); }
  virtual void OnClick() { calls.push_back(label + ".base"); }
  void OnHover(const std::any& a) { calls.push_back(label + ".hover:" + std::any_cast<std::string>(a)); }
  std::string label = "x";
};

class TableDerived : public TableBase {
 public:
  TableDerived() {
    // Links to the base's table instead of copying it, so "OnHover" is still found there, while
    // "OnClick" is found here first.
    static const MessageTable table({{"OnClick", MessageThunkOf<&TableDerived::OnOwnClick>},
                                     {"OnDrop", MessageThunkOf<&TableDerived::OnDrop>}},
                                    &TableBase::Messages());
    // The base's constructor has already set its own table. This call comes later and makes the
    // derived table the one in force.
    UseMessages(table);
  }
  void OnOwnClick() { calls.push_back(label + ".derived"); }
  void OnDrop() { calls.push_back(label + ".drop"); }
};

// Has no table of its own. The base's entry names &TableBase::OnClick, and a call through a
// pointer to a virtual member runs the override.
class VirtualOverride : public TableBase {
 public:
  void OnClick() override { calls.push_back(label + ".override"); }
};

// Records its object's name on "OnPing".
class Pinged : public Component {
 public:
  Pinged() {
    static const MessageTable table{{"OnPing", MessageThunkOf<&Pinged::OnPing>}};
    UseMessages(table);
  }
  void OnPing() { calls.push_back(name()); }
};

}  // namespace

TEST_F(SceneTest, MessagesFromClassTables) {
  auto* go = GameObject::Create("go");
  go->AddComponent<TableBase>()->label = "b";
  go->AddComponent<TableDerived>()->label = "d";
  go->AddComponent<VirtualOverride>()->label = "v";
  auto* probe = go->AddComponent<TableBase>();
  probe->label = "p";
  // A handler declared on one instance wins over the class table for that name only: "OnHover"
  // still reaches this component through the table.
  probe->DeclareMessage("OnClick", [](const std::any&) { calls.push_back("p.instance"); });

  go->SendMessage("OnClick");
  EXPECT_EQ(calls, (Calls{"b.base", "d.derived", "v.override", "p.instance"}));
  calls.clear();
  go->SendMessage("OnHover", std::string("in"));
  EXPECT_EQ(calls, (Calls{"b.hover:in", "d.hover:in", "v.hover:in", "p.hover:in"})) << "inherited from the base table";
  calls.clear();
  go->SendMessage("OnDrop");
  EXPECT_EQ(calls, (Calls{"d.drop"}));
  EXPECT_TRUE(go->GetComponent<TableDerived>()->HasMessageHandler("OnDrop"));
  EXPECT_FALSE(go->GetComponent<TableBase>()->HasMessageHandler("OnDrop"));
}

TEST_F(SceneTest, MessageIdsSharingAMaskBitStayApart) {
  // Masks keep an id modulo 64: find a name whose id shares the bit of "OnPing".
  const MessageName ping("OnPing");
  std::string other;
  // Ends with the first candidate that falls on the same bit. One name in 64 should do so on
  // average, so the loop is short.
  for (int i = 0; other.empty(); ++i) {
    const std::string candidate = "SharesPingBit" + std::to_string(i);
    if (MessageBit(MessageName(candidate).id()) == MessageBit(ping.id())) other = candidate;
  }
  auto* go = GameObject::Create("go");
  go->AddComponent<Pinged>();
  // The mask cannot tell the two names apart and lets this one through, so the full id has to be
  // compared. A match by bit alone would call OnPing and log no missing receiver.
  go->BroadcastMessage(other, {}, SendMessageOptions::RequireReceiver);
  go->SendMessage(other, {}, SendMessageOptions::RequireReceiver);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Logged(LogType::Error, "BroadcastMessage " + other + " has no receiver!"));
  EXPECT_TRUE(Logged(LogType::Error, "SendMessage " + other + " has no receiver!"));
  // Shows that the object does hear its own message, so the empty log above is not due to a broken
  // handler.
  go->BroadcastMessage(ping);
  EXPECT_EQ(calls, (Calls{"go"}));
}

// A broadcast passes over the subtrees that cannot receive: what each subtree can receive follows
// every change of the tree.
TEST_F(SceneTest, BroadcastFollowsTreeChanges) {
  struct Tree {
    GameObject* root;
    GameObject* a;   // a receiver under root
    GameObject* b;   // no receiver, with child b1
    GameObject* b1;  // no receiver
    GameObject* out;  // a receiver outside the tree
  };
  // `change` alters a freshly built tree, and `heard` lists the names that a broadcast from root
  // must then log, in that order.
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
    Calls heard;
  };
  const std::vector<Case> cases = {
      {"as built", [](Tree&) {}, {"a"}},
      {"a receiver added deep", [](Tree& t) { t.b1->AddComponent<Pinged>(); }, {"a", "b1"}},
      {"a receiver added to an inactive object",
       [](Tree& t) {
         // Switched off before the receiver is added, so the new handler must not count for the
         // tree above.
         t.b1->SetActive(false);
         t.b1->AddComponent<Pinged>();
       },
       {"a"}},
      {"a receiver moved in", [](Tree& t) { t.out->transform()->SetParent(t.b1->transform()); }, {"a", "out"}},
      {"a receiver moved out", [](Tree& t) { t.a->transform()->SetParent(nullptr); }, {}},
      {"a receiver moved to another parent in the tree",
       [](Tree& t) { t.a->transform()->SetParent(t.b1->transform()); },
       {"a"}},
      {"a receiver deactivated", [](Tree& t) { t.a->SetActive(false); }, {}},
      {"a receiver deactivated and back",
       [](Tree& t) {
         t.a->SetActive(false);
         t.a->SetActive(true);
       },
       {"a"}},
      {"an ancestor deactivated",
       [](Tree& t) {
         t.b1->AddComponent<Pinged>();
         t.b->SetActive(false);
       },
       {"a"}},
      {"an ancestor deactivated and back",
       [](Tree& t) {
         // The receiver is added below an active b, so switching b off and on must first remove b1
         // from what the subtree can receive and then bring it back.
         t.b1->AddComponent<Pinged>();
         t.b->SetActive(false);
         t.b->SetActive(true);
       },
       {"a", "b1"}},
      {"the receiving component destroyed", [](Tree& t) { DestroyImmediate(t.a->GetComponent<Pinged>()); }, {}},
      {"one of two receiving components destroyed",
       [](Tree& t) {
         // With two receivers on one object, removing one must not clear what the object can
         // receive. "a" is then heard once, from the one that is left.
         t.a->AddComponent<Pinged>();
         DestroyImmediate(t.a->GetComponent<Pinged>());
       },
       {"a"}},
      {"the receiving object destroyed", [](Tree& t) { DestroyImmediate(t.a); }, {}},
      {"the receiver's parent destroyed",
       [](Tree& t) {
         // Makes the doomed subtree a receiving one, so that destroying b has something to take
         // back.
         t.b1->AddComponent<Pinged>();
         DestroyImmediate(t.b);
       },
       {"a"}},
      {"siblings reordered",
       [](Tree& t) {
         t.b->AddComponent<Pinged>();
         // Moves a behind b. A broadcast visits children in sibling order, so b is heard first.
         t.a->transform()->SetSiblingIndex(1);
       },
       {"b", "a"}},
      {"a receiver moved under an inactive parent",
       [](Tree& t) {
         t.b->SetActive(false);
         // The receiver arrives below b1, which is active itself but has an inactive parent, so it
         // must stay silent.
         t.out->transform()->SetParent(t.b1->transform());
       },
       {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a reset engine and builds its own tree, so no change carries over into
    // the next.
    Application::Reset();
    Tree t{GameObject::Create("root"), GameObject::Create("a"), GameObject::Create("b"), GameObject::Create("b1"),
           GameObject::Create("out")};
    t.a->transform()->SetParent(t.root->transform());
    t.b->transform()->SetParent(t.root->transform());
    t.b1->transform()->SetParent(t.b->transform());
    t.a->AddComponent<Pinged>();
    t.out->AddComponent<Pinged>();
    c.change(t);
    // The log still holds the names heard in the previous case.
    calls.clear();
    t.root->BroadcastMessage("OnPing");
    EXPECT_EQ(calls, c.heard);
  }
}
