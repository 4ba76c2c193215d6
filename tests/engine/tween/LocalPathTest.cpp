// The local-path tween: from where the object stands through the points at an even speed along
// the path, straight or as a Catmull-Rom curve through every point, ending on the last point.
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class LocalPathTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::UseVirtualClock(0.1);
    go = GameObject::Create("mover");
  }
  GameObject* go = nullptr;
};

TEST_F(LocalPathTest, ALinearPathRunsAtAnEvenSpeedAlongItsLength) {
  struct Case {
    int type;  // 0 linear, an unknown number runs as linear
  };
  for (Case c : {Case{0}, Case{7}}) {
    SCOPED_TRACE(c.type);
    go->transform()->localPosition = {0, 0, 0};
    TweenPtr tw = Tweens::LocalPath(go->transform(), {{10, 0, 0}, {10, 10, 0}, {10, 10, 20}}, 4,
                                    static_cast<PathType>(c.type));
    tw->SetEase(Ease::Linear);
    // 40 units in 4 s: 10 a second.
    struct Step {
      float at;
      Vector3 pos;
    };
    for (Step s : {Step{1, {10, 0, 0}}, Step{1.5f, {10, 5, 0}}, Step{3, {10, 10, 10}}}) {
      while (tw->elapsed() + 1e-4f < s.at) Application::RunFrames(1);
      EXPECT_NEAR(Vector3::Distance(go->transform()->localPosition, s.pos), 0, 1e-3) << s.at;
    }
    Application::RunFrames(20);
    EXPECT_TRUE(tw->IsComplete());
    EXPECT_EQ(go->transform()->localPosition, Vector3(10, 10, 20));
  }
}

TEST_F(LocalPathTest, ACatmullRomPathCurvesThroughItsPointsAndDiesWithItsObject) {
  go->transform()->localPosition = {0, 0, 0};
  TweenPtr tw = Tweens::LocalPath(go->transform(), {{10, 10, 0}, {20, 0, 0}}, 2, PathType::CatmullRom,
                                  PathMode::Full3D, 10);
  tw->SetEase(Ease::Linear);
  float maxY = 0;
  bool offTheLines = false;
  while (!tw->IsComplete() && tw->elapsed() < 3) {
    Application::RunFrames(1);
    Vector3 p = go->transform()->localPosition;
    maxY = std::max(maxY, p.y);
    // The straight lines would have y = x on the first half and y = 20 - x on the second.
    if (std::fabs(p.y - (p.x <= 10 ? p.x : 20 - p.x)) > 0.2f) offTheLines = true;
  }
  EXPECT_EQ(go->transform()->localPosition, Vector3(20, 0, 0));
  EXPECT_TRUE(offTheLines) << "a curve, not the straight lines";
  EXPECT_GE(maxY, 9.9f) << "through the middle point";
  EXPECT_LE(maxY, 10.6f);

  go->transform()->localPosition = {};
  TweenPtr again = Tweens::LocalPath(go->transform(), {{5, 0, 0}}, 1, PathType::Linear);
  Destroy(go);
  Application::RunFrames(2);
  EXPECT_TRUE(again->IsKilled());
}

}  // namespace
