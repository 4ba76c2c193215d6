// The rolling number: set-up of the digits, rolls for a time, waited rolls, a roll before set-up
// and making the digits again.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/lists/UIRollerNumber.h"

using namespace engine;

namespace {

// A roller and a panel share one object, with a wrap content that holds the digits and a separate
// label that shows the result at rest. Set-up happens in the first frame after the references are
// filled in, so the tests run a frame before they roll. During a roll the wrap content is active
// and the label hidden; at the end they swap back. Times are checked a little before and after
// each expected end, as frames advance in steps.
class UIRollerNumberTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = UIToolkit::AddChild(GameObject::Create("UI Root"));
    auto* panel = go->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 50, 50};
    roller = go->AddComponent<UIRollerNumber>();
    roller->movement = UIScrollView::Movement::Vertical;
    GameObject* wrapGo = UIToolkit::AddChild(go);
    wrap = wrapGo->AddComponent<UIWrapContent>();
    wrap->itemSize = 50;
    display = UIToolkit::AddChild(go);
    auto* label = display->AddComponent<UILabel>();
    label->width = 50;
    label->height = 50;
    // Both references must be in place before the first frame; without the prefab the roller stays
    // uninitialised and refuses to roll.
    roller->m_wrapContent = Ref<UIWrapContent>(wrap);
    roller->m_prefab = Ref<GameObject>(display);
  }
  std::string Shown() { return display->GetComponent<UILabel>()->text(); }
  UIRollerNumber* roller = nullptr;
  UIWrapContent* wrap = nullptr;
  GameObject* display = nullptr;
};

}  // namespace

TEST_F(UIRollerNumberTest, MakesOneDigitPerNumberOnceEvenWhenMadeAgain) {
  Application::RunFrame();
  ASSERT_TRUE(roller->m_init);
  EXPECT_EQ(roller->m_dicObj.size(), 10u);
  EXPECT_EQ(wrap->transform()->childCount(), 10);
  EXPECT_EQ(roller->m_dicObj.at(3)->name, "3");
  // Digits lie one itemSize apart going down: 3 * 50 = 150.
  EXPECT_EQ(roller->m_dicObj.at(3)->transform()->localPosition.y, -150);
  EXPECT_FALSE(wrap->gameObject()->activeSelf());
  EXPECT_TRUE(display->activeSelf());
  Ref<GameObject> first(roller->m_dicObj.at(0).get());
  roller->ReInit();
  roller->ReInit();
  // Destroyed digits leave at the frame, so two remakes must still end with 10 children, not 20 or
  // 30.
  Application::RunFrame();
  EXPECT_FALSE(first) << "the earlier digits are destroyed";
  EXPECT_EQ(roller->m_dicObj.size(), 10u);
  EXPECT_EQ(wrap->transform()->childCount(), 10);
}

TEST_F(UIRollerNumberTest, RollsForItsTimeThenShowsTheTarget) {
  Application::RunFrame();
  roller->ScrollToNumber(7, 2);
  EXPECT_TRUE(roller->m_isRolling);
  EXPECT_TRUE(wrap->gameObject()->activeSelf());
  EXPECT_FALSE(display->activeSelf());
  // The target is written into the label at the start of the roll, while the label is still
  // hidden.
  EXPECT_EQ(Shown(), "7");
  Application::RunSeconds(1.5);
  EXPECT_TRUE(roller->m_isRolling);
  EXPECT_GT(roller->m_currSpeed, 0);
  EXPECT_NE(roller->m_deltaVec.y, 0);
  // 1.5 + 0.7 = 2.2 s, past the 2 s roll.
  Application::RunSeconds(0.7);
  EXPECT_FALSE(roller->m_isRolling);
  EXPECT_TRUE(display->activeSelf());
  EXPECT_EQ(Shown(), "7");
}

TEST_F(UIRollerNumberTest, AWaitedRollStartsLaterAndAWaitDuringARollMovesItsEnd) {
  Application::RunFrame();
  roller->WaitScrollToNumber(1, 3, 2);
  // The wait is 1 s and the roll 2 s, so it runs from about 1 s to 3 s. The checks fall at 0.85,
  // 1.15, 2.75 and 3.15 s.
  Application::RunSeconds(0.85);
  EXPECT_FALSE(roller->m_isRolling) << "nothing for the wait";
  Application::RunSeconds(0.3);
  EXPECT_TRUE(roller->m_isRolling);
  EXPECT_EQ(Shown(), "3");
  Application::RunSeconds(1.6);
  EXPECT_TRUE(roller->m_isRolling);
  Application::RunSeconds(0.4);
  EXPECT_FALSE(roller->m_isRolling);

  roller->ScrollToNumber(4, 1);
  Application::RunSeconds(0.5);
  roller->WaitScrollToNumber(1, 6, 1);  // stop time moves to 2 s from now
  // The first roll alone would have ended 1 s after its start; this is 1.5 s after it, and the
  // roll still goes on.
  Application::RunSeconds(1.0);
  EXPECT_TRUE(roller->m_isRolling);
  Application::RunSeconds(1.1);
  EXPECT_FALSE(roller->m_isRolling);
  EXPECT_EQ(roller->m_startTime, 0) << "its start is dropped when the roll ends";
}

TEST_F(UIRollerNumberTest, ARollBeforeSetUpIsRefusedWithTheErrorLine) {
  // Removing the prefab before the first frame keeps set-up from happening, so both calls below
  // log an error and change nothing.
  roller->m_prefab.reset();
  Application::RunFrame();
  roller->ScrollToNumber(7, 2);
  roller->WaitScrollToNumber(1, 7, 2);
  EXPECT_EQ(Count(LogType::Error), 2);
  EXPECT_TRUE(Logged(LogType::Error, "[UIRollerNumber :: ScrollToNumber] ScrollToNumber With not Init !!"));
  EXPECT_FALSE(roller->m_isRolling);
  EXPECT_EQ(roller->m_startTime, 0);
}

TEST_F(UIRollerNumberTest, ARecycledDigitShowsItsIndexModuloTheDigits) {
  Application::RunFrame();
  // The texts follow (2 + real) % 10: 0 gives 2, 9 gives 11 % 10 = 1, and -5 gives -3 because the
  // C++ remainder keeps the sign.
  roller->m_iStartNumber = 2;
  GameObject* d = roller->m_dicObj.at(0).get();
  struct Case {
    int real;
    const char* text;
  } cases[] = {{0, "2"}, {9, "1"}, {-5, "-3"}};
  for (auto& c : cases) {
    roller->OnInitializeItem(d, 0, c.real);
    EXPECT_EQ(d->GetComponent<UILabel>()->text(), c.text) << c.real;
  }
}

TEST_F(UIRollerNumberTest, TheWrapContentOutlivingTheRollerCallsNothingOfIt) {
  Application::RunFrame();
  ASSERT_TRUE(roller->m_init);
  ASSERT_TRUE(wrap->onInitializeItem);
  auto kept = wrap->onInitializeItem;  // a copy taken before the roller goes still checks it
  Destroy(roller);
  Application::RunFrame();  // the roller's memory is released
  EXPECT_FALSE(wrap->onInitializeItem) << "the roller took its callback away";
  // There is no assertion here: the call has to return without touching the released roller.
  kept(wrap->transform()->GetChild(0)->gameObject(), 0, 3);
  wrap->WrapContent();
}
