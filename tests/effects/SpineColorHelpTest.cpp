// The monster hit flash on real time scaled by the battle clock, held red for one frame, and the
// held render queue re-applied when the skeletal runtime replaces the material.
#include "effects/SpineColorHelp.h"
#include "effects/UIMonsterSort.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/support/EngineFixture.h"

namespace {

// Drives the hit flash on a virtual clock, with Awake and Init called by hand before the test body
// runs. The flash tests start a flash, step whole frames and read the tint back from the shared
// material's _BaseColor. Battle speed comes through a callback that reads the fixture's own field,
// so a test changes it by assigning that field. The last test leaves the flash aside and checks
// the queue that UIMonsterSort holds.
class SpineColorHelpTest : public enginetest::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::UseVirtualClock(1.0 / 32);  // exact in binary
    model = engine::GameObject::Create("model");
    mat = std::make_shared<engine::Material>("body");
    spine = model->AddComponent<engine::SkeletonAnimation>();
    model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    flash = model->AddComponent<SpineColorHelp>();
    flash->Awake();
    flash->fightSpeed = [this] { return speed; };
    flash->Init();
  }
  engine::Color Tint() const { return mat->GetColor("_BaseColor"); }
  engine::GameObject* model = nullptr;
  engine::MaterialPtr mat;
  engine::SkeletonAnimation* spine = nullptr;
  SpineColorHelp* flash = nullptr;
  float speed = 1;
};

TEST_F(SpineColorHelpTest, TheFlashReachesRedInATenthAndHoldsItOneFrame) {
  struct Case {
    float speed;
    int framesToRed;  // 1/32 s of real time a frame
  };
  const engine::Color red(191.0f / 255.0f, 0, 0, 1);
  // A frame is 0.03125 s, so speed 1 passes 0.1 s in the fourth frame (0.125 s) and speed 2 in the
  // second (2 * 0.0625 s). The second case needs the first flash to have ended, because Play does
  // nothing while one runs.
  for (const Case& c : {Case{1, 4}, Case{2, 2}}) {
    SCOPED_TRACE(c.speed);
    speed = c.speed;
    flash->Play();
    engine::Application::RunFrames(c.framesToRed - 1);
    EXPECT_GT(Tint().b, 0) << "on its way";
    engine::Application::RunFrames(1);
    EXPECT_EQ(Tint(), red);
    engine::Application::RunFrames(1);
    EXPECT_EQ(Tint(), engine::Color::white()) << "one frame of red, then white at once";
    EXPECT_FALSE(flash->isPlaying());
  }
}

TEST_F(SpineColorHelpTest, ASecondPlayDuringAFlashAndInitEndingIt) {
  flash->Play();
  engine::Application::RunFrames(2);  // 0.0625 s
  flash->Play();
  EXPECT_EQ(flash->playCount(), 1) << "a running flash is not restarted";
  engine::Application::RunFrames(2);
  EXPECT_EQ(Tint(), engine::Color(191.0f / 255.0f, 0, 0, 1)) << "0.1 s after the first Play";
  flash->Init();
  EXPECT_EQ(Tint(), engine::Color::white());
  EXPECT_FALSE(flash->isPlaying());
}

TEST_F(SpineColorHelpTest, TheHeldQueueSurvivesAMaterialReplacedByTheRuntime) {
  auto* sort = model->AddComponent<UIMonsterSort>();
  sort->Init();
  sort->SetRenderQueue(2999);
  EXPECT_EQ(mat->renderQueue, 2999);
  auto replaced = std::make_shared<engine::Material>("body2");
  // The queue was set before this material existed, so 2999 can only reach it through the handler
  // that runs on a replacement.
  spine->ReplaceMaterial(replaced);
  EXPECT_EQ(replaced->renderQueue, 2999);
  // Init again: the handler is replaced, not added.
  sort->Init();
  sort->SetRenderQueue(3005);
  auto third = std::make_shared<engine::Material>("body3");
  spine->ReplaceMaterial(third);
  EXPECT_EQ(third->renderQueue, 3005);
}

}  // namespace
