// The small behaviours windows put on their objects: click cool-down, press scale, click
// forwarding, toggle colours and unique groups, the pager, keyed labels, the gravity path tween and
// the two depth components, on templates built through the component registry and driven by
// injected input on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITweener.h"
#include "tests/support/EngineFixture.h"
#include "ui/UIButtonClickCD.h"
#include "ui/UIClickScale.h"
#include "ui/UIDepthSet.h"
#include "ui/UIEventBinder.h"
#include "ui/UIMultiLanguage.h"
#include "ui/UIPagePart.h"
#include "ui/UIPanelDepthAllChild.h"
#include "ui/UIToggleAdv.h"
#include "ui/UIToggleIDHelp.h"
#include "ui/UITweenGravity.h"
#include "ui/UiBindings.h"

using namespace engine;

namespace {

class UIBehavioursTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // One frame is 0.05 s. Run divides by the same number, so the two must change together or the
    // timings in the tests below shift.
    Application::UseVirtualClock(0.05);
    // Has to come before the first Load, which builds these components from their type names.
    RegisterUiComponents();
    InputInjector::Reset();
  }
  void TearDown() override {
    InputInjector::Reset();
    // The dictionary and the id counter are static and would leak into later tests. With the
    // counter back at 20000 the next group id is 20001, which the toggle group test expects.
    UIMultiLanguage::dic.clear();
    UIToggleIDHelp::maxId = 20000;
    EngineTest::TearDown();
  }
  static GameObject* Load(const std::string& json) { return SceneLoader::Build(nlohmann::json::parse(json), nullptr, "test"); }
  // Gives null when Find knows no such name. Many callers use the result without a check, so a
  // name passed here must match the template.
  static GameObject* Child(GameObject* go, const std::string& name) {
    Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }
  // Runs frames until `seconds` of frame time have passed.
  static void Run(float seconds) { Application::RunFrames(static_cast<int>(seconds / 0.05f + 0.5f)); }
};

TEST_F(UIBehavioursTest, ClickCoolDownRunsOncePerCoolDownAndNeverOnADisabledButton) {
  struct Case {
    float gap;
    bool buttonEnabled;
    int runs;
  };
  // The default cool-down lies between the first two gaps: a second click after 0.2 s is
  // swallowed, one after 0.3 s runs. The last row waits 0.5 s as well, so its zero runs come from
  // the disabled button and not from the cool-down.
  for (const Case& c : {Case{0.2f, true, 1}, Case{0.3f, true, 2}, Case{0.5f, true, 2}, Case{0.5f, false, 0}}) {
    GameObject* go = Load(R"({"name": "btn", "components": [{"type": "UIButton"}, {"type": "UIButtonClickCD"}]})");
    auto* cd = go->GetComponent<UIButtonClickCD>();
    int runs = 0;
    EventDelegate::Add(cd->onClick, [&] { ++runs; });
    Run(0.5f);  // past the first cool-down from start-up, and Start found the button
    go->GetComponent<UIButton>()->SetIsEnabled(c.buttonEnabled);
    InputInjector::Click(go);
    // A click on the enabled button starts the cool-down; a click on the disabled one must not
    // start it either.
    EXPECT_TRUE(c.buttonEnabled ? cd->isCding() : !cd->isCding());
    Run(c.gap);
    InputInjector::Click(go);
    EXPECT_EQ(runs, c.runs) << "gap " << c.gap << " enabled " << c.buttonEnabled;
    // The next row builds a new button, so no cool-down or handler carries over.
    DestroyImmediate(go);
  }
}

TEST_F(UIBehavioursTest, PressScaleShrinksWhilePressedAndReturnsOnRelease) {
  GameObject* go = Load(R"({"name": "btn", "components": [{"type": "UIClickScale"}]})");
  auto* scale = go->GetComponent<UIClickScale>();
  InputInjector::Press(go);
  // tmp holds the tween the press started. It is null again once a running tween has been finished
  // by enabling the component.
  ASSERT_TRUE(scale->tmp);
  EXPECT_EQ(scale->tmp->method, UITweener::Method::EaseOut);
  // Two frames are enough for the press tween to reach 0.9.
  Run(0.1f);
  EXPECT_NEAR(go->transform()->localScale.x, 0.9f, 1e-4);
  InputInjector::Release();
  // One frame into the 0.16 s way back the scale is still below 1. The 0.2 s that follow bring the
  // total to 0.25 s, past the end.
  Run(0.05f);
  EXPECT_LT(go->transform()->localScale.x, 1.0f) << "the way back takes 0.16 s";
  Run(0.2f);
  EXPECT_NEAR(go->transform()->localScale.x, 1.0f, 1e-4);

  // Disabled: presses do nothing; enabled again: a running tween is finished first.
  InputInjector::Press(go);
  // One frame leaves the press tween unfinished, so the component is disabled halfway between 1
  // and 0.9.
  Run(0.05f);
  scale->SetEnabled(false);
  // Used only in the failure message below, to tell a tween that was finished from one that was
  // left where it stood.
  float before = go->transform()->localScale.x;
  InputInjector::Release();
  Run(0.05f);
  EXPECT_FALSE(scale->vaild);
  // Enabling completes the interrupted press tween and drops it. The release came while the
  // component was disabled and started no way back, so the object stays at the press scale.
  scale->SetEnabled(true);
  EXPECT_TRUE(scale->vaild);
  EXPECT_FALSE(scale->tmp);
  EXPECT_NEAR(go->transform()->localScale.x, 0.9f, 1e-4) << "finished at the press scale, not " << before;
}

TEST_F(UIBehavioursTest, BinderForwardsClicksOfItsListAsOneMessageToItsOwnObject) {
  // The default sound is static. It is put back on the last line of the test, which is reached
  // even after a failed check because the checks in between are EXPECTs, which do not return.
  const std::string startSound = UIEventListener::DefaultSoundUrl;
  UIEventListener::DefaultSoundUrl = "Sound/click";
  GameObject* a = GameObject::Create("a");
  int oldHandler = 0;
  // Added before a binder has touched this object, so the end of the test can show that binding
  // drops it.
  UIEventListener::Get(a)->onClick.Add([&](GameObject*) { ++oldHandler; });
  // A cdTime of 0 keeps the cool-down from swallowing the clicks that follow one another without a
  // frame between them. The list names a child and the binder's own object.
  GameObject* view = Load(R"({"name": "view", "components": [{"type": "UIButtonClickCD", "fields": {"cdTime": 0}},
      {"type": "UIEventBinder", "fields": {"clickList": [{"$ref": "b"}, {"$ref": "view"}]}}],
      "id": "view", "children": [{"name": "b", "id": "b"}]})");
  auto* cd = view->GetComponent<UIButtonClickCD>();
  int forwarded = 0;
  EventDelegate::Add(cd->onClick, [&] { ++forwarded; });
  GameObject* b = Child(view, "b");
  // Binding gives the listener the default sound that was set before the view was loaded.
  EXPECT_EQ(UIEventListener::Get(b)->m_soundUrl, "Sound/click");
  Run(0.1f);
  InputInjector::Click(b);
  EXPECT_EQ(forwarded, 1);
  // From 1 the count goes to 2 by the button's own click and to 3 by the binder's forward. The
  // forward does not come back to the binder, or the count would go on rising.
  InputInjector::Click(view);
  EXPECT_EQ(forwarded, 3) << "a binder that lists its own object: the click itself and one forward";

  // The listener's handler is replaced, not added to.
  view->GetComponent<UIEventBinder>()->clickList = {a};
  // The list was replaced after the component had woken, so Awake is called by hand to bind the
  // new entry.
  view->GetComponent<UIEventBinder>()->Awake();
  InputInjector::Click(a);
  EXPECT_EQ(oldHandler, 0);
  EXPECT_EQ(forwarded, 4);
  UIEventListener::DefaultSoundUrl = startSound;
}

TEST_F(UIBehavioursTest, ToggleColoursItsLabelAndFadesItsBackground) {
  struct Case {
    bool instant;
    bool active;
    float alphaAtOnce;  // the background's alpha right after switching on
  };
  // An instant toggle and an inactive one reach alpha 0 at once. The active, fading one still
  // shows 1 right after Set and needs frames to get to 0.
  for (const Case& c : {Case{true, true, 0.0f}, Case{false, false, 0.0f}, Case{false, true, 1.0f}}) {
    GameObject* root = Load(R"({"name": "root", "children": [{"name": "tog", "components": [
        {"type": "UIToggleAdv", "fields": {"label": {"$ref": "lbl"}, "normalUIWidget": {"$ref": "bg"},
          "instantTween": )" + std::string(c.instant ? "true" : "false") + R"(}}],
        "children": [{"name": "lbl", "id": "lbl", "components": [{"type": "UILabel", "fields": {"color": [0, 1, 0, 1]}}]},
                     {"name": "bg", "id": "bg", "components": [{"type": "UIWidget"}]}]}]})");
    GameObject* tog = Child(root, "tog");
    auto* t = tog->GetComponent<UIToggleAdv>();
    auto* label = Child(tog, "lbl")->GetComponent<UILabel>();
    auto* bg = Child(tog, "bg")->GetComponent<UIWidget>();
    EXPECT_EQ(t->normalColor, (Color{0, 1, 0, 1})) << "the label's colour at creation";
    // Switched off after Load, so normalColor has already been taken from the label.
    if (!c.active) tog->SetActive(false);
    t->Set(true);
    // The template sets no colour for the switched-on state, so this red is the component's
    // default.
    EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(bg->alpha(), c.alphaAtOnce);
    // An inactive toggle gets no frames here: its background must already be at the end value,
    // since no tween would move it there.
    if (c.active) Run(0.2f);
    EXPECT_FLOAT_EQ(bg->alpha(), 0.0f);
    t->Set(false);
    EXPECT_EQ(label->color, (Color{0, 1, 0, 1}));
    if (c.active) Run(0.2f);
    EXPECT_FLOAT_EQ(bg->alpha(), 1.0f);
    DestroyImmediate(root);
  }
}

TEST_F(UIBehavioursTest, ToggleGroupsOfEachWindowCopyGetIdsOfTheirOwn) {
  // Groups 1, 1, 7 and 0. Toggles that share a group must still share one after the change, and 0,
  // meaning no group, must stay 0.
  const std::string window = R"({"name": "win", "components": [{"type": "UIToggleIDHelp"}], "children": [
      {"name": "a", "components": [{"type": "UIToggle", "fields": {"group": 1}}]},
      {"name": "b", "active": false, "components": [{"type": "UIToggle", "fields": {"group": 1}}]},
      {"name": "c", "components": [{"type": "UIToggle", "fields": {"group": 7}}]},
      {"name": "d", "components": [{"type": "UIToggle", "fields": {"group": 0}}]}]})";
  struct Case {
    int a, b, c, d;
  };
  // Counting starts at 20000. The first copy maps group 1 to 20001 and group 7 to 20002; the
  // second maps the same template to 20003 and 20004, so its toggles do not switch off those of
  // the first window, which is still alive.
  const std::vector<Case> expected = {{20001, 20001, 20002, 0}, {20003, 20003, 20004, 0}};
  for (const Case& e : expected) {
    GameObject* win = Load(window);
    auto group = [&](const char* n) { return Child(win, n)->GetComponent<UIToggle>()->group; };
    EXPECT_EQ(group("a"), e.a);
    EXPECT_EQ(group("b"), e.b) << "inactive toggles too";
    EXPECT_EQ(group("c"), e.c);
    EXPECT_EQ(group("d"), e.d);
    EXPECT_FALSE(win->GetComponent<UIToggleIDHelp>()->enabled());
    // The static map from old to new groups must be empty after a window is done. An entry left in
    // it would give the next copy the ids of this one.
    EXPECT_TRUE(UIToggleIDHelp::ids.empty());
  }
  EXPECT_EQ(UIToggleIDHelp::NewId(), 20005);
}

TEST_F(UIBehavioursTest, PagerStepsClampsAndTellsItsHandlers) {
  GameObject* go = Load(R"({"name": "pager", "components": [{"type": "UIPagePart", "fields": {
      "btnFirst": {"$ref": "first"}, "btnPrev": {"$ref": "prev"}, "btnNext": {"$ref": "next"},
      "btnLast": {"$ref": "last"}, "textLabel": {"$ref": "text"}}}], "children": [
      {"name": "first", "id": "first", "components": [{"type": "UIButton"}]},
      {"name": "prev", "id": "prev", "components": [{"type": "UIButton"}]},
      {"name": "next", "id": "next", "components": [{"type": "UIButton"}]},
      {"name": "last", "id": "last", "components": [{"type": "UIButton"}]},
      {"name": "text", "id": "text", "components": [{"type": "UILabel"}]}]})");
  auto* pager = go->GetComponent<UIPagePart>();
  // A pager that has not been given a page yet already shows its label as one page of one.
  EXPECT_EQ(pager->text(), "1/1");
  int changes = 0;
  EventDelegate::Add(pager->onChange, [&] { ++changes; });
  auto btn = [&](const char* n) { return Child(go, n)->GetComponent<UIButton>(); };

  // The index counts from 0 and the text from 1, so index 0 of 3 pages reads "1/3". InitPage tells
  // the handlers once.
  pager->InitPage(0, 3);
  EXPECT_EQ(changes, 1);
  struct Step {
    const char* click;
    std::string text;
    bool firstPrevOn, nextLastOn;
  };
  // The steps build on each other, starting at index 0. The second "next" is clicked on the last
  // page and the second "prev" on the first: the text stays, and the two buttons that lead further
  // that way stay disabled.
  const std::vector<Step> steps = {{"next", "2/3", true, true},  {"last", "3/3", true, false},
                                   {"next", "3/3", true, false}, {"prev", "2/3", true, true},
                                   {"first", "1/3", false, true}, {"prev", "1/3", false, true}};
  for (const Step& s : steps) {
    int before = changes;
    InputInjector::Click(Child(go, s.click));
    EXPECT_EQ(pager->text(), s.text) << s.click;
    EXPECT_EQ(changes, before + 1) << "every click tells the handlers, also when nothing changed";
    EXPECT_EQ(btn("first")->isEnabled(), s.firstPrevOn);
    EXPECT_EQ(btn("prev")->isEnabled(), s.firstPrevOn);
    EXPECT_EQ(btn("next")->isEnabled(), s.nextLastOn);
    EXPECT_EQ(btn("last")->isEnabled(), s.nextLastOn);
  }

  // Both arguments are out of range: a count of 0 is taken as one page, and index 3 is then
  // clamped to 0.
  pager->InitPage(3, 0);
  EXPECT_EQ(pager->text(), "1/1");
  EXPECT_EQ(pager->currentIndex(), 0);
  int before = changes;
  pager->SetCurrentIndex(0);
  EXPECT_EQ(changes, before) << "the same index changes nothing";

  // A pager whose handlers run keeps another pager's handlers from running inside them.
  GameObject* other = Load(R"({"name": "other", "components": [{"type": "UIPagePart"}]})");
  auto* inner = other->GetComponent<UIPagePart>();
  int innerChanges = 0;
  EventDelegate::Add(inner->onChange, [&] { ++innerChanges; });
  // Runs inside the handlers of the first pager, so the nested InitPage finds a handler run
  // already going on.
  EventDelegate::Add(pager->onChange, [&] { inner->InitPage(0, 2); });
  pager->InitPage(1, 4);
  EXPECT_EQ(innerChanges, 0);
  // The second pager's template names no textLabel; text() then gives nullopt rather than an empty
  // string.
  EXPECT_EQ(inner->text(), std::nullopt);

  // Hides the first and last buttons but leaves the next button as it is.
  pager->SetVisibleAll(false);
  EXPECT_FALSE(Child(go, "first")->activeSelf());
  EXPECT_FALSE(Child(go, "last")->activeSelf());
  EXPECT_TRUE(Child(go, "next")->activeSelf());
}

TEST_F(UIBehavioursTest, KeyedLabelTakesItsTextOnce) {
  // Has to be filled before Load, because the label takes its text while the object is built; no
  // frame runs before the checks.
  UIMultiLanguage::dic["key1"] = "Hello";
  GameObject* go = Load(R"({"name": "l", "children": [
      {"name": "a", "components": [{"type": "UILabel"}, {"type": "UIMultiLanguage", "fields": {"key": "key1"}}]},
      {"name": "b", "components": [{"type": "UILabel", "fields": {"text": "x"}}, {"type": "UIMultiLanguage", "fields": {"key": "nope"}}]}]})");
  EXPECT_EQ(Child(go, "a")->GetComponent<UILabel>()->text(), "Hello");
  // An unknown key does not keep the text of the template: "x" is overwritten with an empty
  // string.
  EXPECT_EQ(Child(go, "b")->GetComponent<UILabel>()->text(), "");
  EXPECT_FALSE(Child(go, "a")->GetComponent<UIMultiLanguage>()->enabled());
  EXPECT_EQ(UIMultiLanguage::GetValue("nope"), "");
}

TEST_F(UIBehavioursTest, GravityTweenRisesSlowingAndFallsSpeedingAlongItsPoints) {
  GameObject* target = GameObject::Create("target");
  GameObject* go = GameObject::Create("tween");
  auto* g = go->AddComponent<UITweenGravity>();
  g->target = target;
  // Three points with one second per leg: x moves evenly, while y rises to 10 during the first
  // second and falls back to 0 during the next.
  g->paths = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}};
  g->useTs = {1, 1, 1};
  int ends = 0;
  EventDelegate::Add(g->fnPlayEnd, [&] { ++ends; });
  g->Play();
  // Play puts the target on the first point at once, before a frame has run.
  EXPECT_EQ(target->transform()->localPosition, (Vector3{0, 0, 0}));
  struct Point {
    float at;  // seconds since Play
    float x, y;
    bool running;
  };
  float elapsed = 0;
  // At 0.25 s x is a quarter of 10, and y is 10 times the square root of 0.25, which is 5. At 1.5
  // s, half of the fall is over and y is 10 - 10 * 0.5 * 0.5 = 7.5. At 2.05 s, one frame past the
  // end, the target rests on the last point instead of overshooting.
  for (const Point& p : {Point{0.25f, 2.5f, 5.0f, true}, Point{1.5f, 15.0f, 7.5f, true}, Point{2.05f, 20.0f, 0.0f, false}}) {
    // The times count from Play, so only the difference is run: 5, 25 and 11 frames.
    Run(p.at - elapsed);
    elapsed = p.at;
    EXPECT_NEAR(target->transform()->localPosition.x, p.x, 1e-3) << p.at;
    EXPECT_NEAR(target->transform()->localPosition.y, p.y, 1e-3) << p.at;
    EXPECT_EQ(g->m_needUpdate, p.running) << p.at;
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(g->enabled());
  EXPECT_EQ(g->m_currIndex, -1);

  // Bad arrays: the error, nothing moves.
  struct Bad {
    std::vector<Vector3> paths;
    std::vector<float> ts;
  };
  // One point; two points with too few times; two points with too many. Play needs at least two
  // points and as many times as points.
  for (const Bad& b : {Bad{{{1, 1, 1}}, {1}}, Bad{{{1, 1, 1}, {2, 2, 2}}, {1}}, Bad{{{1, 1, 1}, {2, 2, 2}}, {1, 1, 1}}}) {
    // Cleared for each row, so that the error of an earlier row cannot satisfy the check.
    logs.clear();
    g->paths = b.paths;
    g->useTs = b.ts;
    g->Play();
    EXPECT_TRUE(Logged(LogType::Error, "UITweenGravity With Error Params!! (must sure container 2 points and more)"));
    EXPECT_FALSE(g->m_needUpdate);
    // Still the end of the good run above: a refused Play does not even jump to its first point.
    EXPECT_EQ(target->transform()->localPosition, (Vector3{20, 0, 0}));
  }
}

TEST_F(UIBehavioursTest, DepthSetGivesRenderersThePanelsQueuePlusDepthAndFollowsIt) {
  GameObject* go = Load(R"({"name": "win", "components": [{"type": "UIPanel", "fields": {"startingRenderQueue": 3000}},
      {"type": "UIDepthSet", "fields": {"depth": 5, "uiPanel": {"$ref": "win"}}}], "id": "win", "children": [
      {"name": "fx", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterials": [{"name": "m", "renderQueue": 2000}]}}]},
      {"name": "off", "active": false, "components": [{"type": "MeshRenderer", "fields": {"sharedMaterials": [{"name": "n"}]}}]}]})");
  auto queue = [&](const char* n) { return Child(go, n)->GetComponent<Renderer>()->material()->renderQueue; };
  // Taken before the component has run, to show later that the shared material keeps its queue of
  // 2000.
  MaterialPtr shared = Child(go, "fx")->GetComponent<Renderer>()->sharedMaterial();
  Application::RunFrame();
  EXPECT_EQ(queue("fx"), 3005);
  EXPECT_EQ(queue("off"), 3005) << "inactive renderers too";
  EXPECT_EQ(shared->renderQueue, 2000) << "on the renderer's own material";
  // 3100 plus the depth of 5 gives 3105. The component has to stay enabled to notice such a
  // change, whereas the one without a panel switches itself off.
  go->GetComponent<UIPanel>()->startingRenderQueue = 3100;
  Application::RunFrame();
  EXPECT_EQ(queue("fx"), 3105);
  EXPECT_TRUE(go->GetComponent<UIDepthSet>()->enabled());

  // Without a panel: the depth itself, once.
  GameObject* plain = Load(R"({"name": "p", "components": [{"type": "UIDepthSet", "fields": {"depth": 42}}], "children": [
      {"name": "fx", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterials": [{"name": "m"}]}}]}]})");
  Application::RunFrame();
  EXPECT_EQ(Child(plain, "fx")->GetComponent<Renderer>()->material()->renderQueue, 42);
  EXPECT_FALSE(plain->GetComponent<UIDepthSet>()->enabled());
}

TEST_F(UIBehavioursTest, PanelDepthsBelowAContainerAreReBasedOnce) {
  GameObject* go = Load(R"({"name": "win", "components": [{"type": "UIPanelDepthAllChild", "fields": {"container": {"$ref": "box"}, "depth": 10}}],
      "children": [{"name": "box", "id": "box", "children": [
        {"name": "a", "components": [{"type": "UIPanel", "fields": {"depth": 2}}]},
        {"name": "b", "active": false, "components": [{"type": "UIPanel", "fields": {"depth": 5}}]}]},
      {"name": "outside", "components": [{"type": "UIPanel", "fields": {"depth": 3}}]}]})");
  Application::RunFrame();
  Transform* box = go->transform()->Find("box");
  // The lowest depth below the container, 2, becomes 10 and the others keep their distance from
  // it: 5 moves by the same 8 to 13. The inactive panel counts too.
  EXPECT_EQ(box->Find("a")->GetComponent<UIPanel>()->depth, 10);
  EXPECT_EQ(box->Find("b")->GetComponent<UIPanel>()->depth, 13);
  EXPECT_EQ(Child(go, "outside")->GetComponent<UIPanel>()->depth, 3);
  EXPECT_FALSE(go->GetComponent<UIPanelDepthAllChild>()->enabled());
  UIPanelDepthAllChild::ChangeDepth(GameObject::Create("empty")->transform(), 99);  // no panels: nothing
  // Re-basing changes the key the static panel list is sorted by, so the list must be in order
  // again afterwards. The comparison returns a signed number, and below zero means "comes first".
  EXPECT_TRUE(std::is_sorted(UIPanel::list().begin(), UIPanel::list().end(),
                             [](UIPanel* x, UIPanel* y) { return UIPanel::CompareFunc(x, y) < 0; }));
}

}  // namespace
