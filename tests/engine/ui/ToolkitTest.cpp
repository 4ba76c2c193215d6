// The widget toolkit's numbers: label measures, panels and their list, widgets, atlases and
// sprites, buttons, the event listener with its click sound and cool-down, injected input,
// position/rotation/alpha tweens and children added the toolkit's way.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Multicast.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UITweener.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// The start hook, the sound hook and the injector's touches are static, so they outlive a single
// test. This fixture clears them around the tests; a test that sets another static hook has to
// clear it here too.
class ToolkitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InputInjector::Reset();
  }
  // The hooks that tests install capture locals of the test body by reference. Those locals are
  // gone once the body returns, so the hooks are dropped here before the base class tears the
  // engine down.
  void TearDown() override {
    UILabel::onStart = nullptr;
    UIEventListener::onSoundManagerEventPlayOneShot2DHandler = nullptr;
    InputInjector::Reset();
    EngineTest::TearDown();
  }
  // Builds an object tree from JSON without running a frame, so components have not had their
  // start pass yet when it returns. Malformed JSON throws out of parse and fails the test.
  static GameObject* Load(const char* objectJson) {
    return SceneLoader::Build(nlohmann::json::parse(objectJson), nullptr, "test");
  }
};

}  // namespace

// One label goes through all the cases, so every setter has to replace the measure left by the
// case before. Each character here advances by the font size.
TEST_F(ToolkitTest, LabelMeasuresItsTextInTheTableFont) {
  struct Case {
    const char* text;
    int fontSize;
    int spacingX, spacingY;
    Vector2 printed;
  };
  // Spacing goes between characters and between lines, not after the last: "abc" at 20 with
  // spacing 2 is 3 x 20 + 2 x 2 = 64 wide, and two lines at 10 with spacing 4 are 2 x 10 + 4 = 24
  // high. The widest line sets the width. Trailing line breaks count, so "x" with two breaks is
  // three lines, 30 high, while an empty text measures nothing at all.
  const Case cases[] = {
      {"", 20, 0, 0, {0, 0}},
      {"abc", 20, 0, 0, {60, 20}},
      {"abc", 20, 2, 0, {64, 20}},
      {"ab\nabcd", 10, 0, 4, {40, 24}},
      {"中文", 16, 0, 0, {32, 16}},  // one advance per character, not per byte
      {"x\n\n", 10, 0, 0, {10, 30}},
  };
  GameObject* go = GameObject::Create("label");
  auto* l = go->AddComponent<UILabel>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    l->SetFontSize(c.fontSize);
    l->SetSpacingX(c.spacingX);
    l->SetSpacingY(c.spacingY);
    l->SetText(c.text);
    // The stored size, read straight after the setters with no frame between, must agree with the
    // size computed on request for the same text.
    EXPECT_EQ(l->printedSize(), c.printed);
    EXPECT_EQ(l->CalculatePrintedSize(c.text), c.printed);
  }
}

// The widget's own size and the printed size are separate until the overflow method ties them
// together. The starting method leaves 300 x 40 alone, ResizeHeight takes over the height only,
// and ResizeFreely takes over both.
TEST_F(ToolkitTest, LabelOverflowDecidesWhetherTheWidgetTakesThePrintedSize) {
  GameObject* go = GameObject::Create("label");
  auto* l = go->AddComponent<UILabel>();
  l->width = 300;
  l->height = 40;
  l->SetFontSize(20);
  l->SetText("abcde");  // 100 x 20
  EXPECT_EQ(l->width, 300);
  EXPECT_EQ(l->height, 40);
  l->SetOverflowMethod(UILabel::Overflow::ResizeHeight);
  EXPECT_EQ(l->width, 300);
  EXPECT_EQ(l->height, 20);
  l->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
  EXPECT_EQ(l->width, 100);
  l->SetText("ab");
  EXPECT_EQ(l->width, 40);  // read right after the text is set
}

// Advances are given at the font's own size and scale with the label's. Size 20 over size 10
// doubles them: "a" uses the default 5 and becomes 10, "W" has its own 10 and becomes 20, 30 in
// all.
TEST_F(ToolkitTest, LabelFontAdvancesScaleFromTheFontsSize) {
  auto font = std::make_shared<UIFont>();
  font->size = 10;
  font->advance = 5;
  font->advances[U'W'] = 10;
  GameObject* go = GameObject::Create("label");
  auto* l = go->AddComponent<UILabel>();
  l->font = font;
  l->SetFontSize(20);
  EXPECT_EQ(l->CalculatePrintedSize("aW"), Vector2(30, 20));
}

TEST_F(ToolkitTest, EveryLabelCallsTheStartHookOnceWhenItStarts) {
  std::vector<std::string> seen;
  // The hook records the text before replacing it, so the list shows what the label held when it
  // started. Labels without a language key reach the hook as well and must be left as they are.
  UILabel::onStart = [&](UILabel* l) {
    seen.push_back(l->mMulLanguage + "=" + l->text());
    if (!l->mMulLanguage.empty()) l->SetText("translated " + l->mMulLanguage);
  };
  GameObject* root = Load(R"({"name": "view", "children": [
    {"name": "a", "components": [{"type": "UILabel", "fields": {"mMulLanguage": "UI_A", "text": "fallback",
      "fontSize": 10, "overflowMethod": 2}}]},
    {"name": "b", "components": [{"type": "UILabel", "fields": {"text": "plain"}}]}]})");
  EXPECT_TRUE(seen.empty());  // not before the start pass
  // The first frame runs the start pass; the second would expose a hook that fires again.
  Application::RunFrames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"UI_A=fallback", "=plain"}));
  auto* a = root->transform()->Find("a")->gameObject()->GetComponent<UILabel>();
  EXPECT_EQ(a->text(), "translated UI_A");
  // "translated UI_A" has 15 characters, each 10 wide at size 10. The new width shows that a text
  // set from inside the hook still resizes the label.
  EXPECT_EQ(a->width, 150);  // the resize follows the new text
}

// The list is kept in enable order and is sorted only when SortPanels is called. Panels a and c
// share depth 5 on purpose, so that only the instance id can decide between them, and a was
// created first.
TEST_F(ToolkitTest, EnabledPanelsAreListedAndSortedByDepthThenInstanceId) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c");
  auto* pa = a->AddComponent<UIPanel>();
  auto* pb = b->AddComponent<UIPanel>();
  auto* pc = c->AddComponent<UIPanel>();
  pa->depth = 5;
  pb->depth = 1;
  pc->depth = 5;
  EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{pa, pb, pc}));  // enable order until sorted
  UIPanel::SortPanels();
  EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{pb, pa, pc}));
  EXPECT_EQ(UIPanel::CompareFunc(pa, pa), 0);
  EXPECT_LT(UIPanel::CompareFunc(pa, pc), 0);
  // Disabling takes a panel out of the list at once, and enabling it again appends it at the end.
  // That is why pb, with the lowest depth, ends up behind pc: nothing has sorted the list since.
  b->SetActive(false);
  EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{pa, pc}));
  b->SetActive(true);
  // The immediate form removes the panel now, so the next line can check the list without running
  // a frame.
  DestroyImmediate(a);
  EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{pc, pb}));
}

// A widget belongs to the nearest panel above it, even when that panel sits on an inactive object:
// "w" resolves to the panel of "off", and "w2" to the one on the root. The enabled list, in
// contrast, holds just the root's panel.
TEST_F(ToolkitTest, PanelsUnderAnObjectIncludeInactiveOnesAndWidgetsFindTheirPanel) {
  GameObject* root = Load(R"({"name": "win", "components": [{"type": "UIPanel", "fields": {"depth": 3}}],
    "children": [{"name": "off", "active": false, "components": [{"type": "UIPanel", "fields": {"depth": 7}}],
                  "children": [{"name": "w", "components": [{"type": "UIWidget", "fields": {"width": 40, "height": 20, "pivot": 0}}]}]},
                 {"name": "w2", "components": [{"type": "UIWidget"}]}]})");
  auto panels = root->GetComponentsInChildren<UIPanel>(true);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[1]->depth, 7);
  EXPECT_EQ(UIPanel::list().size(), 1u);  // the inactive one is not enabled
  auto* w = root->transform()->Find("off/w")->gameObject()->GetComponent<UIWidget>();
  EXPECT_EQ(w->panel(), panels[1]);
  EXPECT_EQ(root->transform()->Find("w2")->gameObject()->GetComponent<UIWidget>()->panel(), panels[0]);
  Vector3 corners[4];
  // The pivot is the origin of the local corners. With the top left as pivot, a 40 x 20 widget
  // reaches right to 40 and down to -20, so corner 0 is the bottom left and corner 2 the top
  // right.
  w->GetLocalCorners(corners);  // pivot top left
  EXPECT_EQ(corners[0], Vector3(0, -20, 0));
  EXPECT_EQ(corners[2], Vector3(40, 0, 0));
}

// The sprite refers to its atlas by the id of its own parent object, so the reference must resolve
// within the tree being loaded. An unknown sprite name gives null from the atlas, and
// MakePixelPerfect then has no size to take.
TEST_F(ToolkitTest, SpritesTakeTheirSizeFromTheAtlas) {
  GameObject* root = Load(R"({"name": "icons", "id": "atlasObj",
    "components": [{"type": "UIAtlas", "fields": {"textureWidth": 256, "textureHeight": 128,
      "spriteList": [{"name": "coin", "x": 0, "y": 0, "width": 32, "height": 30}, {"name": "gem", "x": 32, "width": 16, "height": 16}]}}],
    "children": [{"name": "s", "components": [{"type": "UISprite", "fields": {"atlas": {"$ref": "atlasObj"}, "spriteName": "coin"}}]}]})");
  auto* atlas = root->GetComponent<UIAtlas>();
  EXPECT_EQ(atlas->GetListOfSprites(), (std::vector<std::string>{"coin", "gem"}));
  EXPECT_EQ(atlas->GetSprite("gem")->x, 32);
  EXPECT_EQ(atlas->GetSprite("none"), nullptr);
  auto* s = root->transform()->Find("s")->gameObject()->GetComponent<UISprite>();
  s->MakePixelPerfect();
  EXPECT_EQ(s->width, 32);
  EXPECT_EQ(s->height, 30);
  s->spriteName = "missing";
  s->MakePixelPerfect();  // keeps its size
  EXPECT_EQ(s->width, 32);
}

// The static current is set only while the click list runs, so the handler copies it out for the
// checks after the click. A disabled button and an inactive object must both leave the count at 1.
TEST_F(ToolkitTest, ButtonRunsItsClickListWhileEnabled) {
  GameObject* go = GameObject::Create("btn");
  auto* b = go->AddComponent<UIButton>();
  int clicks = 0;
  UIButton* current = nullptr;
  EventDelegate::Add(b->onClick, [&] {
    ++clicks;
    current = UIButton::current;
  });
  InputInjector::Click(go);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(current, b);
  EXPECT_EQ(UIButton::current, nullptr);
  b->SetIsEnabled(false);
  InputInjector::Click(go);
  EXPECT_EQ(clicks, 1);
  b->SetIsEnabled(true);
  go->SetActive(false);
  InputInjector::Click(go);  // inactive objects get no input
  EXPECT_EQ(clicks, 1);
}

// Get adds the listener on its first use and returns that same one afterwards, so handlers added
// through either pointer meet on one component.
TEST_F(ToolkitTest, InjectedTouchesSendPressDragReleaseAndClickInOrder) {
  GameObject* go = GameObject::Create("target");
  UIEventListener* l = UIEventListener::Get(go);
  EXPECT_EQ(UIEventListener::Get(go), l);  // got, not added again
  std::vector<std::string> calls;
  l->onPress.Add([&](GameObject* g, bool p) { calls.push_back(g->name + (p ? " press" : " release")); });
  l->onClick.Add([&](GameObject*) { calls.push_back("click"); });
  l->onDragStart.Add([&](GameObject*) { calls.push_back("dragStart"); });
  l->onDrag.Add([&](GameObject*, Vector2 d) { calls.push_back("drag " + std::to_string(int(d.x)) + "," + std::to_string(int(d.y))); });
  l->onDragEnd.Add([&](GameObject*) { calls.push_back("dragEnd"); });

  // The press and the release both come before the click, so a click handler sees the touch
  // already let go.
  InputInjector::Click(go, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"target press", "target release", "click"}));
  calls.clear();
  // The drag start is held back until the first movement and sent once, however many moves follow.
  // On release the drag ends before the press does, and no click follows.
  InputInjector::Press(go, 3);
  EXPECT_EQ(InputInjector::currentTouchID(), 3);
  EXPECT_EQ(InputInjector::currentTouchObject(), go);
  InputInjector::Drag(go, {5, -2}, 3);
  InputInjector::Drag(go, {1, 1}, 3);
  InputInjector::Release(3);
  InputInjector::Release(3);  // not pressed any more: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"target press", "dragStart", "drag 5,-2", "drag 1,1", "dragEnd", "target release"}));
}

// Each handler writes its name, the object it got and its argument, so one comparison covers both
// the routing and the values. An event sent to the wrong handler shows up as a wrong name.
TEST_F(ToolkitTest, EveryListenerHandlerGetsItsEvent) {
  GameObject* go = GameObject::Create("src");
  GameObject* other = GameObject::Create("other");
  UIEventListener* l = UIEventListener::Get(go);
  std::vector<std::string> calls;
  // The factories return handlers that copy the name pointer and refer to the shared list. Copying
  // is enough because the names are string literals, while the list has to outlive the listener's
  // last event.
  auto v = [&](const char* n) { return [&calls, n](GameObject* g) { calls.push_back(std::string(n) + ":" + g->name); }; };
  auto b = [&](const char* n) {
    return [&calls, n](GameObject* g, bool s) { calls.push_back(std::string(n) + ":" + g->name + (s ? "+" : "-")); };
  };
  l->onSubmit.Add(v("submit"));
  l->onDoubleClick.Add(v("double"));
  l->onHover.Add(b("hover"));
  l->onSelect.Add(b("select"));
  l->onTooltip.Add(b("tooltip"));
  l->onScroll.Add([&](GameObject*, float d) { calls.push_back("scroll:" + std::to_string(int(d * 10))); });
  l->onDragOver.Add(v("over"));
  l->onDragOut.Add(v("out"));
  l->onDrop.Add([&](GameObject* g, GameObject* d) { calls.push_back("drop:" + g->name + "<" + d->name); });
  l->onKey.Add([&](GameObject*, int k) { calls.push_back("key:" + std::to_string(k)); });

  InputInjector::Submit(go);
  InputInjector::DoubleClick(go);
  InputInjector::Hover(go, true);
  InputInjector::Select(go, false);
  InputInjector::Tooltip(go, true);
  // The handler multiplies by 10 before cutting to an integer, so -1.5 is logged as -15 without
  // losing its fraction.
  InputInjector::Scroll(go, -1.5f);
  InputInjector::DragOver(go, other);
  InputInjector::DragOut(go, other);
  // The receiver is the first argument and the dropped object the second, which the log writes as
  // receiver<dropped.
  InputInjector::Drop(go, other);
  InputInjector::Key(go, 27);
  EXPECT_EQ(calls, (std::vector<std::string>{"submit:src", "double:src", "hover:src+", "select:src-", "tooltip:src+",
                                             "scroll:-15", "over:src", "out:src", "drop:src<other", "key:27"}));
  // Clearing has to cover handlers of every signature; the submit and key events that follow try
  // one without an extra argument and one with.
  l->ClearHandlers();
  calls.clear();
  InputInjector::Submit(go);
  InputInjector::Key(go, 1);
  EXPECT_TRUE(calls.empty());
}

// The cool-down guards the handler, not the sound. With 0.5 s set, the click at 0 s runs the
// handler, the one at 0.2 s is skipped, and the one at 0.6 s runs it again: two calls, but three
// sounds.
TEST_F(ToolkitTest, ClickCoolDownSkipsTheHandlerButTheSoundAlwaysPlays) {
  GameObject* go = GameObject::Create("btn");
  std::vector<std::string> played;
  UIEventListener::onSoundManagerEventPlayOneShot2DHandler = [&](const std::string& url) { played.push_back(url); };
  // Setting the url is also what puts the listener on the object, since nothing else has added one
  // before the lookup on the next line.
  UIEventListener::SetSoundUrl(go, "Sound/click.mp3");
  UIEventListener* l = go->GetComponent<UIEventListener>();
  ASSERT_NE(l, nullptr);
  l->m_cdTime = 0.5f;
  int clicks = 0;
  l->onClick.Add([&](GameObject*) { ++clicks; });
  EXPECT_TRUE(l->isCdEnd());
  InputInjector::Click(go);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(l->isCdEnd());
  Application::RunFrames(2);  // 0.2 s of the virtual clock
  InputInjector::Click(go);
  EXPECT_EQ(clicks, 1);
  Application::RunFrames(4);
  InputInjector::Click(go);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(played, (std::vector<std::string>(3, "Sound/click.mp3")));
  l->m_soundUrl.clear();
  InputInjector::Click(go);  // no sound without a url
  EXPECT_EQ(played.size(), 3u);
}

// An owner's address serves only as a tag for Remove, which reports whether it found an entry.
TEST_F(ToolkitTest, MulticastCallsACopyAndRemovesByTag) {
  Multicast<int> m;
  std::vector<std::string> calls;
  int ownerA = 0, ownerB = 0;
  m.Add([&](int v) { calls.push_back("a" + std::to_string(v)); }, &ownerA);
  m.Add([&](int v) {
    calls.push_back("b" + std::to_string(v));
    m.Add([&](int) { calls.push_back("late"); });  // takes effect from the next call
  }, &ownerB);
  // The second handler adds an entry while the call is running. Because the call walks a copy,
  // "late" is missing here and first shows in the next call.
  m(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_TRUE(m.Remove(&ownerA));
  EXPECT_FALSE(m.Remove(&ownerA));
  calls.clear();
  m(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"b2", "late"}));
  // By now two "late" entries have been added, one for each call. Set throws out the whole list
  // and leaves its own handler, and setting null leaves the list empty.
  m.Set([&](int) { calls.push_back("only"); });
  EXPECT_EQ(m.size(), 1u);
  m.Set(nullptr);
  EXPECT_TRUE(m.empty());
}

// An earlier handler ends the owner of a later entry during the call: the call runs over a copy
// taken while the owner lived, and the later entry must still be skipped.
TEST_F(ToolkitTest, MulticastSkipsALaterEntryWhoseOwnerAnEarlierHandlerEnded) {
  struct Case {
    const char* name;
    int entries;  // entries before the victim's (the copied path needs two or more in all)
  } cases[] = {{"victim second", 1}, {"victim third", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The victim is held through a Ref, which tests false once the object is destroyed. The second
    // round of calls relies on this to avoid destroying it again.
    Ref<GameObject> victim(GameObject::Create("victim"));
    // This is the only strong pointer to the int, so the reset in the handler ends it. The list
    // may therefore only watch a shared owner; holding it would keep the entry alive.
    auto sharedVictim = std::make_shared<int>(0);
    std::vector<std::string> calls;
    Multicast<> m;
    // The index is copied because the handlers run after the loop variable is gone. Only the last
    // of these handlers ends the two owners, so with two entries the first one logs and does
    // nothing else.
    for (int i = 0; i < c.entries; ++i)
      m.Add([&, i] {
        calls.push_back("killer" + std::to_string(i));
        if (i + 1 == c.entries && victim) {
          DestroyImmediate(victim.get());
          sharedVictim.reset();
        }
      });
    m.Add(victim.get(), [&] { calls.push_back("object-owned"); });
    m.Add(sharedVictim, [&] { calls.push_back("shared-owned"); });
    // An entry without an owner after the dead ones shows that the call skips them and carries on
    // instead of stopping there.
    m.Add([&] { calls.push_back("last"); });
    m();
    std::vector<std::string> expected;
    for (int i = 0; i < c.entries; ++i) expected.push_back("killer" + std::to_string(i));
    expected.push_back("last");
    EXPECT_EQ(calls, expected);
    calls.clear();
    // The second call gives the same list as the first, and the size then counts only the killers
    // and "last": with two killers that is 3 of the 5 entries added.
    m();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(m.size(), static_cast<size_t>(c.entries) + 1) << "the dead entries are pruned at the next call";
  }
}

// Three tweens of different lengths run on one object. A frame is 0.1 s, so after five frames the
// two of 0.3 s are done while the one of 1 s is still on its way, and eight more take that one
// past its end.
TEST_F(ToolkitTest, PositionRotationAndAlphaTweensReachTheirEnds) {
  GameObject* go = GameObject::Create("tip");
  auto* w = go->AddComponent<UIWidget>();
  go->transform()->localPosition = {265, 151, 0};
  auto* pos = TweenPosition::Begin(go, 1.0f, {-235, 151, 0});
  auto* rot = go->AddComponent<TweenRotation>();
  rot->from = {55, 0, 0};
  rot->to = {0, 0, 0};
  rot->duration = 0.3f;
  rot->ResetToBeginning();
  rot->PlayForward();
  auto* alpha = go->AddComponent<TweenAlpha>();
  alpha->from = 0.1f;
  alpha->to = 1.0f;
  alpha->duration = 0.3f;
  int finished = 0;
  EventDelegate::Add(pos->onFinished, [&] { ++finished; });
  Application::RunFrame();  // starts
  Application::RunFrames(4);
  EXPECT_NEAR(go->transform()->localEulerAngles().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(w->alpha(), 1.0f);
  // A tween that reaches its end switches itself off, and its finished list runs once.
  EXPECT_FALSE(alpha->enabled());
  EXPECT_EQ(finished, 0);
  Application::RunFrames(8);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(go->transform()->localPosition, Vector3(-235, 151, 0));
}

TEST_F(ToolkitTest, RotationTweenInterpolatesAndAlphaFallsBackToThePanel) {
  GameObject* go = GameObject::Create("node");
  auto* panel = go->AddComponent<UIPanel>();
  auto* rot = go->AddComponent<TweenRotation>();
  rot->from = {0, 0, 0};
  rot->to = {0, 0, 90};
  // Sampling sets the value directly, with no frame and no clock: a factor of 0.5 between 0 and 90
  // degrees gives 45.
  rot->Sample(0.5f, false);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 45, 1e-3f);
  // The object has a panel but no widget, so the alpha goes to the panel. No frame runs here, so
  // the final value has to be applied within Begin itself.
  TweenAlpha* a = TweenAlpha::Begin(go, 0.0f, 0.25f);  // a duration of 0 ends in one step
  EXPECT_FLOAT_EQ(panel->alpha, 0.25f);
  EXPECT_FALSE(a->enabled());
  a->SetStartToCurrentValue();
  EXPECT_FLOAT_EQ(a->from, 0.25f);
}

// The child must not inherit the parent's scale of 2 in its local scale, which is reset to one,
// but it does take the parent's layer.
TEST_F(ToolkitTest, AddChildTakesTheParentsLayerAndAResetTransform) {
  GameObject* parent = GameObject::Create("parent");
  parent->layer = 8;
  parent->transform()->localScale = {2, 2, 2};
  GameObject* child = UIToolkit::AddChild(parent);
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  EXPECT_EQ(child->layer, 8);
  EXPECT_EQ(child->transform()->localScale, Vector3::one());

  // The prefab's layer, position and scale all differ from what the copy should get, so each check
  // would fail if AddChild kept them. Component fields such as the depth do carry over.
  GameObject* prefab = Load(R"({"name": "mask", "layer": 0, "position": [4, 5, 6], "scale": [3, 3, 3],
    "components": [{"type": "UIPanel", "fields": {"depth": 2}}]})");
  GameObject* copy = UIToolkit::AddChild(parent, prefab);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->layer, 8);
  EXPECT_EQ(copy->transform()->localPosition, Vector3::zero());
  EXPECT_EQ(copy->transform()->localScale, Vector3::one());
  EXPECT_EQ(copy->GetComponent<UIPanel>()->depth, 2);
  EXPECT_EQ(UIToolkit::AddChild(parent, static_cast<const GameObject*>(nullptr)), nullptr);
}

// The factor is elapsed time x time scale / duration, held at 1. At scale 0.5, 2 s of a 2 s tween
// is halfway, 4.2 s is past the end, and a scale of 0 never moves.
TEST_F(ToolkitTest, TweenTimeScaleStretchesItsDuration) {
  struct Case {
    float timeScale;
    double seconds;
    float factor;
  };
  const Case cases[] = {{1, 1, 0.5f}, {0.5f, 2, 0.5f}, {0.5f, 4.2, 1}, {0, 4, 0}};
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("t");
    auto* tw = TweenPosition::Begin(go, 2.0f, {100, 0, 0});
    tw->timeScale = c.timeScale;
    Application::RunFrame();  // the start step
    Application::RunSeconds(c.seconds);
    // The start frame adds its own 0.1 s, so the first case really stands at 1.1 / 2 = 0.55. The
    // tolerance of 0.051 just covers that extra step.
    EXPECT_NEAR(tw->tweenFactor(), c.factor, 0.051) << c.timeScale << " " << c.seconds;
    Destroy(go);
  }
}

// The scoped current: nested scopes, a thrown error, and objects destroyed while they are current
// or while they wait to come back.
TEST_F(ToolkitTest, TheCurrentScopeRestoresOnEveryExitAndNeverKeepsADestroyedObject) {
  auto* a = GameObject::Create("a")->AddComponent<UIButton>();
  auto* b = GameObject::Create("b")->AddComponent<UIButton>();
  auto* c = GameObject::Create("c")->AddComponent<UIButton>();
  {
    CurrentScope<UIButton> outer(UIButton::current, a);
    // The inner scope is unwound before the catch block is entered, so current is a again by the
    // time the error has been handled.
    try {
      CurrentScope<UIButton> inner(UIButton::current, b);
      EXPECT_EQ(UIButton::current, b);
      throw std::runtime_error("handler error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(UIButton::current, a) << "restored after the throw";
    {
      // This scope remembers a as the value to bring back. With both a and c destroyed inside it,
      // leaving the scope must yield null and not a stale pointer.
      CurrentScope<UIButton> inner(UIButton::current, c);
      DestroyImmediate(a->gameObject());  // the value to come back is destroyed meanwhile
      DestroyImmediate(c->gameObject());  // and so is the current one
      EXPECT_EQ(UIButton::current, nullptr);
    }
    EXPECT_EQ(UIButton::current, nullptr) << "a destroyed previous value does not come back";
  }
  EXPECT_EQ(UIButton::current, nullptr);
  // A click handler that destroys its own button leaves no current behind.
  EventDelegate::Add(b->onClick, [&] { DestroyImmediate(b->gameObject()); });
  // The button is destroyed while its own click is being delivered, so the code after the handler
  // has to get by without it.
  InputInjector::Click(b->gameObject());
  Application::RunFrame();
  EXPECT_EQ(UIButton::current, nullptr);
}
