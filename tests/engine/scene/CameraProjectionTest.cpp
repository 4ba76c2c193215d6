// Camera projections over the screen, rays through screen points and their planes.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraProjectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fixes the numbers used below: the screen centre is (640, 360) and the aspect is 16:9.
    Screen::SetResolution(1280, 720);
  }
  // The camera sits on its own new object, without a parent, so its local position and angles are
  // also its world ones.
  Camera* MakeCamera(Vector3 pos, Vector3 euler, bool ortho, float size = 5) {
    GameObject* go = GameObject::Create("Cam");
    go->transform()->localPosition = pos;
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->localScale = {3, 3, 3};  // ignored by projections
    Camera* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    c->orthographicSize = size;
    return c;
  }
};

TEST_F(CameraProjectionTest, PointsInFrontOfAnUnturnedCameraLandWhereTheLensPutsThem) {
  Camera* persp = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
  ExpectNear(persp->WorldToScreenPoint({0, 0, 10}), {640, 360, 10});
  // Half the visible height at depth 10 for a vertical field of view of 60 degrees, about 5.77.
  // Times the aspect this gives the half width, about 10.26, so these points fall exactly on the
  // screen's edges.
  float top = 10 * std::tan(30 * Mathf::Deg2Rad);
  ExpectNear(persp->WorldToScreenPoint({0, top, 10}), {640, 720, 10});
  ExpectNear(persp->WorldToScreenPoint({-top * persp->aspect(), 0, 10}), {0, 360, 10});
  ExpectNear(persp->WorldToViewportPoint({0, -top, 10}), {0.5f, 0, 10});

  // A size of 360 is half the visible height, so 720 units cover 720 pixels and one unit is one
  // pixel. The point 640 to the right and 360 up is therefore the corner (1280, 720), and its
  // depth is 5 - (-10) = 15.
  Camera* ortho = MakeCamera({100, 0, -10}, {0, 0, 0}, true, 360);
  ExpectNear(ortho->WorldToScreenPoint({100, 0, 0}), {640, 360, 10});
  ExpectNear(ortho->WorldToScreenPoint({100 + 640, 360, 5}), {1280, 720, 15}, 1e-2f);
  ExpectNear(ortho->ScreenToWorldPoint({0, 0, 10}), {100 - 640, -360, 0}, 1e-2f);
}

TEST_F(CameraProjectionTest, ScreenAndWorldMapBackAndForthForMovedAndTurnedCameras) {
  struct Case {
    Vector3 pos, euler;
    bool ortho;
  };
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, false}, Case{{5, -2, 7}, {20, 45, 10}, false},
                        Case{{-3, 4, 1}, {0, 180, 0}, true}, Case{{1, 1, 1}, {-30, 10, 90}, true}}) {
    Camera* cam = MakeCamera(c.pos, c.euler, c.ortho);
    // The z of a screen point is its depth in front of the camera, so it has to be positive and
    // survive the round trip as well.
    for (Vector3 screen : {Vector3{0, 0, 1}, Vector3{640, 360, 12}, Vector3{1000, 80, 3.5f}}) {
      Vector3 world = cam->ScreenToWorldPoint(screen);
      ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f);
    }
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraProjectionTest, ARayThroughAScreenPointMeetsThePlaneWhereThePointIs) {
  Camera* cam = MakeCamera({2, 3, -10}, {10, -15, 0}, false);
  Vector3 target{4, 1, 6};
  Vector3 screen = cam->WorldToScreenPoint(target);
  Ray ray = cam->ScreenPointToRay(screen);
  // Faces the camera and passes through the target, so the ray has to cross it exactly there,
  // whatever the screen point's depth was.
  Plane plane(Vector3::back(), target);
  float enter = 0;
  ASSERT_TRUE(plane.Raycast(ray, enter));
  ExpectNear(ray.GetPoint(enter), target, 1e-2f);

  Plane behind(Vector3::back(), {0, 0, -50});
  EXPECT_FALSE(behind.Raycast(Ray({0, 0, 0}, {0, 0, 1}), enter)) << "behind the origin";
  // The plane lies 50 behind the ray's origin: Raycast returns false but still writes the negative
  // distance.
  EXPECT_LT(enter, 0);
  Plane parallel(Vector3::up(), {0, 5, 0});
  EXPECT_FALSE(parallel.Raycast(Ray({0, 0, 0}, {1, 0, 0}), enter));
  // A parallel ray has no distance to report. The zero is written by the call, since `enter` was
  // negative before it.
  EXPECT_EQ(enter, 0);
}

}  // namespace
