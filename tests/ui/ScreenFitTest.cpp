// Screen fit and safe area on real preferences: the safe-area factor per screen and device, kept
// once stored; the safe rectangle; the root's fit with its side masks, also after a resize; the
// safe-area widget waiting for a root; the anchor refresh counter; and their script surface.
#include <gtest/gtest.h>

#include "core/base/LuaMainState.h"
#include "core/startup/LuaBindings.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SystemInfo.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "engine/lua/Lua.h"
#include "tests/core/CoreTestFixture.h"
#include "ui/UIAnchorAutoUpdate.h"
#include "ui/UIMatchUtil.h"
#include "ui/UIMatchUtil_Kivo.h"
#include "ui/UISafeArea.h"
#include "ui/UITools.h"

using namespace engine;

namespace {

// Checks how the interface adapts to a screen by setting up a simulated screen and device, letting
// the components or UITools compute, and comparing with numbers worked out by hand. Device() and
// WidthRoot() supply the usual starting point: a screen with its bottom inset, and a root whose
// height follows from a width of 720. Resolution, platform, device model and stored preferences
// are shared static state, so a test sets what it depends on before the first reading. Objects are
// destroyed and a frame is run wherever a test needs them really gone.
class ScreenFitTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SystemInfo::ResetOverrides();
  }
  void TearDown() override {
    SystemInfo::ResetOverrides();
    CoreTest::TearDown();
  }
  // A screen, its safe area and device; screen_height taken as the screen's height.
  static void Device(int w, int h, RuntimePlatform platform, const std::string& model, float insetBottom = 0) {
    Screen::SetResolution(w, h);
    // The inset is cut off at the bottom: 1179 x 2556 with 102 gives a rectangle from y = 102 with
    // a height of 2454.
    Screen::SetSafeArea(Rect{0, insetBottom, static_cast<float>(w), static_cast<float>(h) - insetBottom});
    Application::SetPlatform(platform);
    SystemInfo::SetDeviceModel(model);
    // Makes the scale s, the screen's height divided by this value, equal to 1. A test that wants
    // another scale must set the height again after calling Device().
    UITools::set_screen_height(h);
  }
  // The interface root fitting a 720-unit width.
  static UIRoot* WidthRoot() {
    auto* root = GameObject::Create("UI Root")->AddComponent<UIRoot>();
    root->scalingStyle = UIRoot::Scaling::Constrained;
    root->manualWidth = 720;
    // With the width fitted, the active height is 720 x h / w: 1600 units for 1080 x 2400, and
    // 1440 for 1080 x 2160.
    root->fitWidth = true;
    root->fitHeight = false;
    return root;
  }
};

TEST_F(ScreenFitTest, TheFactorFollowsTheScreenAndDeviceAndIsStored) {
  struct Case {
    const char* name;
    int w, h;
    RuntimePlatform platform;
    const char* model;
    float inset;
    float factor;
  } cases[] = {
      {"a tall Android screen (ratio 2.22)", 1080, 2400, RuntimePlatform::Android, "Pixel", 0, 1},
      {"ratio exactly 2 is not tall", 1080, 2160, RuntimePlatform::Android, "Pixel", 0, 0},
      {"iPhone15,2 with a bottom inset", 1179, 2556, RuntimePlatform::IPhonePlayer, "iPhone15,2", 102, 1.75f},
      {"iPhone15,3 with a bottom inset", 1290, 2796, RuntimePlatform::IPhonePlayer, "iPhone15,3", 102, 1.75f},
      {"another iPhone with an inset", 1170, 2532, RuntimePlatform::IPhonePlayer, "iPhone13,2", 102, 0.8f},
      {"an iPhone without inset goes by the ratio", 1170, 2532, RuntimePlatform::IPhonePlayer, "iPhone13,2", 0, 1},
      {"an inset off the iPhone player goes by the ratio", 1080, 1920, RuntimePlatform::Android, "iPhone15,2", 80, 0},
  };
  // The cases also fix which rule goes first. 2556 / 1179 is about 2.17, which by the ratio alone
  // would give 1, but the inset on the iPhone player leads to 1.75. The last case shows that the
  // platform counts and not just the model's name: its ratio of 1.78 gives 0.
  for (const Case& c : cases) {
    // A stored factor is returned whatever the screen, so without this the first case's 1 would
    // answer for all the others.
    PlayerPrefs::DeleteAll();
    Device(c.w, c.h, c.platform, c.model, c.inset);
    EXPECT_FLOAT_EQ(UITools::safeYParam(), c.factor) << c.name;
    ASSERT_TRUE(PlayerPrefs::Save());
    // Drops the values held in memory, so that the two checks below read what Save() wrote.
    PlayerPrefs::Unload();
    EXPECT_TRUE(PlayerPrefs::HasKey("GameScreen_Special_Shaped")) << c.name;
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("GameScreen_Special_Shaped"), c.factor) << c.name << ": read back from the file";
  }
}

TEST_F(ScreenFitTest, AStoredFactorOutlivesAChangeOfScreenAndDevice) {
  Device(1080, 2400, RuntimePlatform::Android, "Pixel");
  EXPECT_FLOAT_EQ(UITools::safeYParam(), 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Unload();
  // On empty preferences this device would give 1.75, and the next one 0, so the 1 expected both
  // times can only be the stored value.
  Device(1179, 2556, RuntimePlatform::IPhonePlayer, "iPhone15,2", 102);
  EXPECT_FLOAT_EQ(UITools::safeYParam(), 1) << "the stored value, not 1.75";
  Device(1080, 1920, RuntimePlatform::Android, "Pixel");
  EXPECT_FLOAT_EQ(UITools::safeYParam(), 1) << "the stored value, not 0";
}

TEST_F(ScreenFitTest, TheSafeRectangleInTheRootsUnits) {
  struct Case {
    const char* name;
    int w, h;
    RuntimePlatform platform;
    const char* model;
    float inset;
    int screenHeight;  // reference of the scale s
    float x, y, height;
  } cases[] = {
      // active height 1600, adjustment 2/3: y = 120 x s x 2/3.
      {"tall Android", 1080, 2400, RuntimePlatform::Android, "Pixel", 0, 2400, 0, 80, 1520},
      {"tall Android at s = 2", 1080, 2400, RuntimePlatform::Android, "Pixel", 0, 1200, 0, 160, 2880},
      {"ratio 2: the safe area as it is", 1080, 2160, RuntimePlatform::Android, "Pixel", 0, 2160, 0, 0, 1440},
      {"ratio 2 with an inset kept as it is", 1080, 2160, RuntimePlatform::Android, "Pixel", 60, 2160, 0, 40, 1400},
      // active height 1561, interface width 721: x = (721 - 720) / 2 truncated; 50 pixels less.
      {"iPhone15,2", 1179, 2556, RuntimePlatform::IPhonePlayer, "iPhone15,2", 102, 2556, 0, 87.2108f, 1443.2532f},
      {"another iPhone", 1179, 2556, RuntimePlatform::IPhonePlayer, "iPhone12,1", 102, 2556, 0, 39.8678f, 1490.5962f},
  };
  UIRoot* root = WidthRoot();
  // For iPhone15,2 the expected y equals 102 x 1.75 x 0.8 = 142.8 pixels, times 1561 / 2556, which
  // is 87.21. The height is what remains, (2556 - 142.8 - 50) x 1561 / 2556 = 1443.25. The other
  // iPhone has 0.8 in place of 1.75, so 65.28 pixels and 39.87 units.
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    Device(c.w, c.h, c.platform, c.model, c.inset);
    // Must follow Device(), which has just set this to the real height. The second case puts 1200
    // here for a screen of 2400, so s is 2.
    UITools::set_screen_height(c.screenHeight);
    Rect r = UITools::GetSafeRect(root, false);
    EXPECT_FLOAT_EQ(r.x, c.x) << c.name;
    EXPECT_NEAR(r.y, c.y, 1e-3) << c.name;
    EXPECT_FLOAT_EQ(r.width, 720) << c.name;
    EXPECT_NEAR(r.height, c.height, 1e-2) << c.name;
    EXPECT_EQ(UITools::GetSafeRect(root, true), r) << c.name << ": fullWidth changes nothing";
  }
  // A wide screen fitting its height: x is the half of the interface width beyond 720.
  root->fitWidth = false;
  root->fitHeight = true;
  root->manualHeight = 1280;
  Device(1536, 2048, RuntimePlatform::Android, "Tab");
  // At an active height of 1280 the interface is 1280 x 1536 / 2048 = 960 wide, and (960 - 720) /
  // 2 = 120.
  EXPECT_FLOAT_EQ(UITools::GetSafeRect(root, true).x, 120);
}

TEST_F(ScreenFitTest, TheSaferPointIsZeroWithoutARoot) {
  Device(1080, 2400, RuntimePlatform::Android, "Pixel");
  EXPECT_EQ(UITools::GetSaferRectXY(), Vector2(0, 0));
  WidthRoot();
  // The same screen as the first case of the rectangle test, hence the same 80; the root is found
  // without being passed in.
  EXPECT_EQ(UITools::GetSaferRectXY(), Vector2(0, 80));
}

TEST_F(ScreenFitTest, TheRootFitsTheWidthOnTallScreensAndTheHeightWithMasksOnWideOnes) {
  struct Case {
    const char* name;
    int w, h;
    bool fitWidth;
    bool maskShown;
    int barWidth;
  } cases[] = {
      {"height / width exactly 1.7", 1000, 1700, true, false, 0},
      {"a tall phone", 1080, 2400, true, false, 0},
      {"a 3:4 tablet at active height 1280", 1536, 2048, false, true, 125},
      {"a square screen", 1280, 1280, false, true, 285},
  };
  // The bars follow from the width beyond 720. At 1536 x 2048 the interface is 960 wide, so each
  // side has 120 and the bar is 125, 5 more; the square screen has (1280 - 720) / 2 = 280 and gets
  // 285. A ratio of exactly 1.7 still fits the width.
  for (const Case& c : cases) {
    Screen::SetResolution(c.w, c.h);
    GameObject* go = GameObject::Create("UI Root");
    // Kept inactive until the sizes and masks are assigned, because the fitter does its work when
    // the object is activated below.
    go->SetActive(false);
    auto* root = go->AddComponent<UIRoot>();
    root->manualWidth = 720;
    root->manualHeight = 1280;
    // Both flags start as false, so the one found true afterwards was set by the fitter.
    root->fitWidth = false;
    root->fitHeight = false;
    auto* util = go->AddComponent<UIMatchUtil>();
    GameObject* mask = GameObject::Create("mask");
    auto* left = GameObject::Create("left")->AddComponent<UIWidget>();
    auto* right = GameObject::Create("right")->AddComponent<UIWidget>();
    util->mask = Ref<GameObject>(mask);
    util->leftMask = Ref<UIWidget>(left);
    util->rightMask = Ref<UIWidget>(right);
    go->SetActive(true);
    EXPECT_EQ(root->scalingStyle, UIRoot::Scaling::Constrained) << c.name;
    EXPECT_EQ(root->fitWidth, c.fitWidth) << c.name;
    EXPECT_EQ(root->fitHeight, !c.fitWidth) << c.name;
    EXPECT_EQ(mask->activeSelf(), c.maskShown) << c.name;
    if (c.maskShown) {
      for (UIWidget* m : {left, right}) {
        EXPECT_EQ(m->width, c.barWidth) << c.name;
        EXPECT_EQ(m->height, 1280) << c.name;
      }
    }
    Destroy(go);
    // Destruction takes effect with the frame. The root has to be gone before the next case sets
    // its resolution, since a resize fits a living root again.
    Application::RunFrame();
  }
}

TEST_F(ScreenFitTest, AResizeFitsTheRootAgainAndAGoneFitterIsNotCalled) {
  Screen::SetResolution(1080, 2400);
  GameObject* go = GameObject::Create("UI Root");
  go->SetActive(false);
  auto* root = go->AddComponent<UIRoot>();
  root->manualWidth = 720;
  root->manualHeight = 1280;
  auto* util = go->AddComponent<UIMatchUtil>();
  GameObject* mask = GameObject::Create("mask");
  auto* left = GameObject::Create("left")->AddComponent<UIWidget>();
  util->mask = Ref<GameObject>(mask);
  // Only the left bar is assigned, so this also covers a fitter without a right one.
  util->leftMask = Ref<UIWidget>(left);
  go->SetActive(true);
  EXPECT_FALSE(mask->activeSelf());
  Screen::SetResolution(1536, 2048);
  // No frame is run in between: the fit happens within SetResolution itself.
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_EQ(left->width, 125);
  Destroy(go);
  Application::RunFrame();
  Screen::SetResolution(1080, 2400);  // the destroyed fitter's subscription is skipped
  // The mask is a separate object and outlives the fitter. This tall screen would have made a
  // living fitter hide it, so a mask still shown proves that none was called.
  EXPECT_TRUE(mask->activeSelf());
}

TEST_F(ScreenFitTest, ASafeAreaMadeBeforeAnyRootSizesItselfOnceOneExists) {
  Device(1080, 2400, RuntimePlatform::Android, "Pixel");
  GameObject* go = GameObject::Create("safe");
  auto* w = go->AddComponent<UIWidget>();
  w->width = w->height = 10;
  auto* area = go->AddComponent<UISafeArea>();
  EXPECT_TRUE(area->foceUpdate);
  Application::RunFrame();
  EXPECT_EQ(w->width, 10) << "no root yet: nothing sized";
  // The flag stays set when no root is found, and this is what makes the area try again in a later
  // frame.
  EXPECT_TRUE(area->foceUpdate);
  WidthRoot();
  Application::RunFrame();
  EXPECT_FALSE(area->foceUpdate);
  EXPECT_EQ(w->width, 720);
  EXPECT_EQ(w->height, 1520);
  // Above the rectangle a band of 80, below none: centred 40 lower.
  EXPECT_EQ(go->transform()->localPosition, Vector3(0, -40, 0));
  // The list knows only live instances.
  EXPECT_EQ(UISafeArea::list.size(), 1u);
  Destroy(go);
  Application::RunFrame();
  EXPECT_TRUE(UISafeArea::list.empty());
  // With no instances left, the call has to get through an empty list.
  UISafeArea::UpdateAll();
}

TEST_F(ScreenFitTest, TheAnchorCounterAnswersOncePerPeriodAndResetsOncePerFrame) {
  auto* a = GameObject::Create("a")->AddComponent<UIAnchorAutoUpdate>();
  Application::RunFrame();
  ASSERT_EQ(UIAnchorAutoUpdate::list.size(), 1u);
  a->InvalidUpdateAnchors();
  std::vector<bool> answers;
  for (int i = 0; i < 7; ++i) answers.push_back(a->CanUpdate());
  // Calls 1 and 7 answer yes, so one yes is followed by five refusals.
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false, false, false, true}));

  // UpdateAll() resets at most once per frame, so a new frame is needed before the first reset can
  // be checked.
  Application::RunFrame();
  a->CanUpdate();
  UIAnchorAutoUpdate::UpdateAll();
  EXPECT_EQ(a->updateDelayCount, 6);
  // Uses up the full count and takes it to 0. A second reset would bring it back to 6, so the 0
  // below shows that none took place.
  a->CanUpdate();
  UIAnchorAutoUpdate::UpdateAll();
  EXPECT_EQ(a->updateDelayCount, 0) << "a second reset in the same frame does nothing";
  Destroy(a->gameObject());
  Application::RunFrame();
  EXPECT_TRUE(UIAnchorAutoUpdate::list.empty());
}

TEST_F(ScreenFitTest, TheCanvasScalerMatchesTheHeightOnScreensAtLeastAsWideAsItsReference) {
  struct Case {
    int w, h;
    float match;
  } cases[] = {{1080, 1920, 1}, {1080, 2400, 0}, {1536, 2048, 1}};
  // The reference is 720 / 1280 = 0.5625. 1080 x 1920 has exactly that ratio and counts as wide
  // enough, 1080 x 2400 has 0.45 and does not, and 1536 x 2048 has 0.75.
  for (const Case& c : cases) {
    Screen::SetResolution(c.w, c.h);
    GameObject* go = GameObject::Create("canvas");
    go->SetActive(false);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {720, 1280};
    // Neither of the expected results, so a scaler that was left untouched fails the check.
    scaler->matchWidthOrHeight = 0.5f;
    go->AddComponent<UIMatchUtil_Kivo>();
    go->SetActive(true);
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenFitTest, TheScriptsReadTheSafeAreaAndAKeptAreaWhoseObjectIsGoneIsAnError) {
  Device(1080, 2400, RuntimePlatform::Android, "Pixel");
  LuaMainState lua;
  LuaBindings::Bind(lua);
  GameObject* go = GameObject::Create("safe");
  go->AddComponent<UIWidget>();
  auto* area = go->AddComponent<UISafeArea>();
  lua::Push(lua.L(), area);
  lua_setglobal(lua.L(), "area");
  // Runs before a root is created, which is why NoRoot reads 0. The screen height of 1200 set here
  // stays in force for the second script.
  lua.DoString(R"(
    NoRoot = UITools.GetSaferRectXY().y
    Factor = UITools.safeYParam
    Iphone = UITools.GetIPhoneArea()
    XStr = UITools.safeRectOffsetXStr .. "," .. UITools.safeRectOffsetYStr
    UITools.s_areaSize = 50
    Area = UITools.s_areaSize
    UITools.screen_height = 1200
    Height = UITools.screen_height
  )");
  // The root is created only now, after the script that needed to find none.
  lua::Push(lua.L(), WidthRoot());
  lua_setglobal(lua.L(), "root");
  lua.DoString(R"(
    local r = UITools.GetSafeRect(root, true)
    Rect = r.x .. "," .. r.y .. "," .. r.width .. "," .. r.height
    UISafeArea.UpdateAll()
    area:FoceUpdate()
    area:UpdateArea()
  )");
  auto num = [&](const char* n) { return lua.GetTable("_G").Get<double>(n); };
  EXPECT_EQ(num("NoRoot"), 0);
  EXPECT_EQ(num("Factor"), 1);
  EXPECT_FLOAT_EQ(num("Iphone"), 0.8f);
  EXPECT_EQ(lua.GetTable("_G").Get<std::string>("XStr"), "safeRectOffsetXStr,safeRectOffsetYStr");
  EXPECT_EQ(num("Area"), 50);
  EXPECT_EQ(num("Height"), 1200);
  EXPECT_EQ(lua.GetTable("_G").Get<std::string>("Rect"), "0,160,720,2880") << "s = 2400 / 1200";
  // Comes from area:UpdateArea() in the script, which gave the widget the height of the rectangle,
  // 2880.
  EXPECT_EQ(go->GetComponent<UIWidget>()->height, 2880);
  Destroy(go);
  Application::RunFrame();
  // The global `area` still refers to the destroyed component; using it must raise an error that
  // pcall can catch.
  lua.DoString("Failed = not pcall(function() area:UpdateArea() end)");
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("Failed"));
}

}  // namespace
