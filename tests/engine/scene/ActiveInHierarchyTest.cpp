// activeInHierarchy follows every change of an active flag and of a parent, also after it was
// asked (its answer is kept until the hierarchy changes).
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ActiveInHierarchyTest : public enginetest::EngineTest {};

TEST_F(ActiveInHierarchyTest, FollowsFlagsAndParentsAfterBeingAsked) {
  GameObject* on = GameObject::Create("on");
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* kid = GameObject::Create("kid");
  GameObject* grandKid = GameObject::Create("grandKid");
  grandKid->transform()->SetParent(kid->transform(), false);
  kid->transform()->SetParent(on->transform(), false);
  // Asking here matters: it lets an answer be kept before the first change, so an answer that is
  // not renewed would show below.
  EXPECT_TRUE(grandKid->activeInHierarchy());

  // Only kid is moved, yet the answer for grandKid, one level further down, has to change with it.
  kid->transform()->SetParent(off->transform(), false);
  EXPECT_FALSE(kid->activeInHierarchy());
  EXPECT_FALSE(grandKid->activeInHierarchy());
  off->SetActive(true);
  EXPECT_TRUE(grandKid->activeInHierarchy());
  on->SetActive(false);
  // The tree is now off > kid > grandKid, so the former parent must have no influence.
  EXPECT_TRUE(grandKid->activeInHierarchy()) << "not under on any more";
  kid->SetActive(false);
  EXPECT_FALSE(grandKid->activeInHierarchy());
  EXPECT_TRUE(off->activeInHierarchy());
  kid->SetActive(true);
  // Without a parent only kid's own flag counts, and that was switched on again just before.
  kid->transform()->SetParent(nullptr, false);
  EXPECT_TRUE(grandKid->activeInHierarchy());
  DestroyImmediate(kid);
  // The pointer may still be asked here because the memory of a destroyed object stays until the
  // frame ends, and no frame runs in between.
  EXPECT_FALSE(grandKid->activeInHierarchy()) << "destroyed with its parent";
}

}  // namespace
