// The three tips on the virtual clock: got rows in staggered batches, the pop tip replaced at once,
// the system strip one tip after another, and the clearing of waiting tips.
#include "core/base/TipCenter.h"
#include "core/window/SysTipModuleGroup.h"
#include "core/window/SystemGotTip.h"
#include "core/window/SystemPopTip.h"
#include "core/window/SystemTip.h"
#include "engine/runtime/Time.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

const char* kGotUrl = "UI/Tips/GotTip.tavno3d";
const char* kPopUrl = "UI/Tips/PopTip.tavno3d";
const char* kSysUrl = "UI/Tips/SysTip.tavno3d";

// Gives a JSON object, not a string, so callers insert it without quotes around it.
std::string Ref(const std::string& id) { return R"({"$ref": ")" + id + R"("})"; }
// A label that takes the size of its text, with its rich label.
std::string LabelNode(const std::string& id) {
  return R"({"name": "label", "id": ")" + id +
         R"(", "components": [{"type": "UILabel", "fields": {"overflowMethod": 2}}, {"type": "RichLabel"}]})";
}

// Builds nine rows with the keys tipNode1 to tipNode9. The storage refers to each row by its id,
// so the two lists are made in one loop from the same number. The comma goes before every entry
// but the first, which keeps the JSON valid.
std::string GotTipTemplate() {
  std::string items, rows;
  for (int i = 1; i <= 9; ++i) {
    std::string n = std::to_string(i);
    items += std::string(i > 1 ? "," : "") + R"({"key": "tipNode)" + n + R"(", "source": )" + Ref("row" + n) + "}";
    rows += std::string(i > 1 ? "," : "") + R"({"name": "row)" + n + R"(", "id": "row)" + n +
            R"(", "components": [{"type": "UISprite"}, {"type": "SystemGotTipItem"}], "children": [)" +
            LabelNode("label" + n) + "]}";
  }
  return R"({"name": "GotTip", "components": [{"type": "UIPanel"}, {"type": "UIStorage", "fields": {"items": [)" + items +
         R"(]}}], "children": [)" + rows + "]}";
}

// The label is a child of the node, so switching the node off hides the text with it.
std::string PopTipTemplate() {
  return R"({"name": "PopTip", "components": [{"type": "UIPanel"}, {"type": "UIStorage", "fields": {"items": [{"key": "m_tipNode", "source": )" +
         Ref("node") + R"(}, {"key": "m_labelInfo", "source": )" + Ref("info") +
         R"(}]}}], "children": [{"name": "node", "id": "node", "components": [{"type": "UIWidget"}], "children": [)" +
         LabelNode("info") + "]}]}";
}

// Three levels: the element is switched on and off as a whole, the clip panel inside it cuts the
// text, and the innermost node carries the label and the tween that moves it.
std::string SysTipTemplate() {
  return R"({"name": "SysTip", "components": [{"type": "UIStorage", "fields": {"items": [{"key": "m_GoElementNode", "source": )" +
         Ref("element") + R"(}, {"key": "m_GoClipTipPanel", "source": )" + Ref("clip") +
         R"(}, {"key": "m_GoTipLabel", "source": )" + Ref("moving") + R"(}]}}], "children": [{"name": "element", "id": "element", "children": [{"name": "clip", "id": "clip", "components": [{"type": "UIPanel"}], "children": [)"
         R"({"name": "moving", "id": "moving", "components": [{"type": "UILabel", "fields": {"overflowMethod": 2}}, {"type": "RichLabel"}, {"type": "SystemTipItem"}, {"type": "TweenPosition"}]}]}]}]})";
}

// Runs the real tip modules from small templates. Only the table and the prefabs are made up;
// timing, queues and rows come from the modules themselves.
class TipsTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    Source(std::string(kGotUrl) + "/GotView.prefab", GotTipTemplate());
    Source(std::string(kPopUrl) + "/PopView.prefab", PopTipTemplate());
    Source(std::string(kSysUrl) + "/SysView.prefab", SysTipTemplate());
    PackAndLoad();
    // Only the system strip names a container here.
    SetTable({
        {"SystemGotTip", "SystemGotTip", "", kGotUrl, "GotView", {kGotUrl}, {kGotUrl}},
        {"SystemPopTip", "SystemPopTip", "", kPopUrl, "PopView", {kPopUrl}, {kPopUrl}},
        {"SystemTip", "SystemTip", "", kSysUrl, "SysView", {kSysUrl}, {kSysUrl}, "UITopView"},
    });
    // The group starts to listen only after the table is filled, so a tip that arrives finds its
    // module's row.
    group.Init();
  }
  void TearDown() override {
    // The group is taken down while the fixture beneath it still exists, in the reverse order of
    // SetUp.
    group.Dispose();
    ModuleTest::TearDown();
  }
  float Now() const { return engine::Time::realtimeSinceStartup(); }
  template <class T>
  T* Tip(const std::string& name) {
    // Asks whether the module exists before getting it. Null is returned both for a module not yet
    // loaded and for one of another class, so tests can poll this until the tip appears.
    Module* m = ModuleManager::instance()->HasModule(name) ? ModuleManager::instance()->GetModule(name) : nullptr;
    return dynamic_cast<T*>(m);
  }
  SysTipModuleGroup group;
};

TEST_F(TipsTest, TenGotTipsFillNineRowsThenTheTenthWaitsForAllToGo) {
  // All ten requests are made before the module exists, so this also covers tips that arrive
  // during loading.
  for (int i = 1; i <= 10; ++i) TipCenter::ShowPopTip("tip" + std::to_string(i), false);
  ASSERT_TRUE(RunUntil([&] { return Tip<SystemGotTip>("SystemGotTip") != nullptr; }));
  SystemGotTip* got = Tip<SystemGotTip>("SystemGotTip");
  ASSERT_EQ(got->m_listLabel.size(), 9u);
  EXPECT_EQ(got->m_queTip.size(), 10u) << "every tip reaches the module's show";

  auto row = [&](int i) { return got->m_listLabel[i].get(); };
  ASSERT_TRUE(RunUntil([&] { return SystemGotTip::curShowCount > 0; }));
  const float pass = Now();
  EXPECT_EQ(SystemGotTip::curShowCount, 9);
  // The position is an index that starts at 0, so 8 is the ninth and last row.
  EXPECT_EQ(SystemGotTip::curShowPosIndex, 8);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(row(i)->gameObject()->activeSelf());
    EXPECT_EQ(row(i)->richLabel->text(), "tip" + std::to_string(i + 1));
    // Rows start 0.3 s apart: the first at once, the second after 0.3 s, the ninth after 2.4 s.
    EXPECT_NEAR(row(i)->_showAlphaT - pass, 0.3f * i, 1e-4);
    EXPECT_FLOAT_EQ(row(i)->selfWidget->alpha(), 0) << "invisible for its delay";
  }
  EXPECT_EQ(got->m_queTip, std::vector<std::string>{"tip10"});
  // The background fits the printed text: "tip1" is 4 characters of 16 units, plus 50.
  EXPECT_EQ(row(0)->uiSprite->width, 64 + 50);

  // Each row is hidden 2.3 s after its delay; the tenth waits until every row has gone.
  std::vector<float> hidden(9, -1);
  ASSERT_TRUE(RunUntil(
      [&] {
        for (int i = 0; i < 9; ++i)
          if (hidden[i] < 0 && !row(i)->gameObject()->activeSelf()) hidden[i] = Now();
        return hidden[8] >= 0;
      },
      400));
  // The ninth row goes at 2.3 + 0.3 * 8 = 4.7 s. Times are read only between frames, so one frame
  // of 1/30 s is allowed as error.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(hidden[i] - pass, 2.3f + 0.3f * i, 1.0f / 30 + 1e-3) << "row " << i;
  // Row 0 has been free since 2.3 s, yet the tenth tip is still queued here: rows are not refilled
  // one by one.
  EXPECT_EQ(got->m_queTip.size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return got->m_queTip.empty(); }));
  EXPECT_TRUE(row(0)->gameObject()->activeSelf());
  EXPECT_EQ(row(0)->richLabel->text(), "tip10");
  EXPECT_EQ(SystemGotTip::curShowCount, 1);
}

TEST_F(TipsTest, AGotTipArrivingWhileRowsShowTakesTheNextRowAtOnce) {
  for (int i = 1; i <= 3; ++i) TipCenter::ShowPopTip("a" + std::to_string(i), true);
  ASSERT_TRUE(RunUntil([&] { return SystemGotTip::curShowCount == 3; }));
  SystemGotTip* got = Tip<SystemGotTip>("SystemGotTip");
  // One second is less than the 2.3 s a row stays, so all three rows are still showing when the
  // next tip comes.
  engine::Application::RunSeconds(1.0);
  Run("TipCenter.ShowPopTip('b', false)");
  const float asked = Now();
  ASSERT_TRUE(RunUntil([&] { return SystemGotTip::curShowCount == 4; }));
  EXPECT_EQ(got->m_listLabel[3]->richLabel->text(), "b");
  // In a batch the fourth row would wait 0.9 s. A tip that comes alone starts a batch of its own
  // and has no wait, though it takes the next free row.
  EXPECT_NEAR(got->m_listLabel[3]->_showAlphaT, Now(), 1e-4) << "delay 0";
  EXPECT_LT(Now() - asked, 0.5f);
}

TEST_F(TipsTest, APopTipIsReplacedAtOnceAndHidesThreeSecondsAfterTheLast) {
  TipCenter::ShowSysPopTip("first");
  ASSERT_TRUE(RunUntil([&] { return Tip<SystemPopTip>("SystemPopTip") != nullptr; }));
  SystemPopTip* pop = Tip<SystemPopTip>("SystemPopTip");
  EXPECT_EQ(pop->m_labelInfo->text(), "first");
  EXPECT_TRUE(pop->m_tipNode->activeSelf());
  // The start values show that each tip opens with a turn from 55 degrees and a fade from 0.1.
  EXPECT_EQ(pop->m_tweenRotation->from, engine::Vector3(55, 0, 0));
  EXPECT_FLOAT_EQ(pop->m_tweenAlpha->from, 0.1f);

  engine::Application::RunSeconds(1.0);
  Run("TipCenter.ShowSysPopTip('second')");
  const float shown = Now();
  // No frame has run since the request, so the text must have been changed inside the call.
  EXPECT_EQ(pop->m_labelInfo->text(), "second") << "replaced within the request";
  ASSERT_TRUE(RunUntil([&] { return !pop->m_tipNode->activeSelf(); }));
  // The hide time counts from the second tip. Had the timer of the first kept running, the node
  // would have gone after about 2 s.
  EXPECT_NEAR(Now() - shown, 3.0f, 1.0f / 30 + 1e-3);
  // After hiding, the window stays in the top stack as a cached one, so the next tip can use it
  // again without loading.
  EXPECT_TRUE(pop->isCache());
  EXPECT_TRUE(TopUpCenter::ContainsWin("SystemPopTip"));
}

TEST_F(TipsTest, ASystemTipWaitsForTheRunningOneAndClearingDropsTheWaiting) {
  TipCenter::ShowSysTip("first");
  TipCenter::ShowSysTip("second");
  // Both tips are queued while the module loads; the first is shown and the second must wait its
  // turn.
  ASSERT_TRUE(RunUntil([&] { return Tip<SystemTip>("SystemTip") != nullptr; }));
  SystemTip* tip = Tip<SystemTip>("SystemTip");
  RichLabel* label = tip->m_labelTip->richLabel.get();
  EXPECT_EQ(label->text(), "first");
  EXPECT_TRUE(tip->m_goElementNode->activeSelf());
  // 5 characters of 16 units: (80 + 265) / 50 whole seconds.
  EXPECT_EQ(tip->m_tipLifeTime, 6);
  EXPECT_EQ(tip->m_tweenPos->to, engine::Vector3(-80 - 265, 151, 0));
  EXPECT_EQ(tip->transform()->parent()->gameObject(), mainView->GetViewContainer("UITopView"));

  const float start = Now();
  ASSERT_TRUE(RunUntil([&] { return label->text() == "second"; }, 400));
  EXPECT_NEAR(Now() - start, 6.0f, 2.0f / 30);
  // "second" has 6 characters, so the width is 96 and (96 + 265) / 50 = 7.22 gives 7.
  EXPECT_EQ(tip->m_tipLifeTime, 7);

  TipCenter::ShowSysTip("third");
  // Clearing empties the queue but does not touch the tip on screen, which runs to its end.
  TipCenter::ClearSystemTip();
  EXPECT_TRUE(tip->m_queTip.empty());
  ASSERT_TRUE(RunUntil([&] { return !tip->m_goElementNode->activeSelf(); }, 400));
  EXPECT_EQ(label->text(), "second") << "the running tip finished; the waiting one was dropped";
  // The two lifetimes add up to 6 + 7 = 13 s. A third tip would have kept the strip on for longer.
  // The margin is three frames, since each change of tip may come a frame late.
  EXPECT_NEAR(Now() - start, 13.0f, 3.0f / 30);
}

}  // namespace
