// Layers by name: the engine's own names, names given by the application, masks.
#include <gtest/gtest.h>

#include "engine/scene/LayerMask.h"

using engine::LayerMask;

namespace {

class LayerMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { LayerMask::ResetNames(); }
};

TEST_F(LayerMaskTest, NamesAndNumbers) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Monster"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  LayerMask::SetLayerName(9, "Monster");
  LayerMask::SetLayerName(31, "Hide");
  LayerMask::SetLayerName(32, "Out");
  EXPECT_EQ(LayerMask::NameToLayer("Monster"), 9);
  EXPECT_EQ(LayerMask::LayerToName(31), "Hide");
  EXPECT_EQ(LayerMask::NameToLayer("Out"), -1);
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  // A name moved to another layer leaves the old one unnamed.
  LayerMask::SetLayerName(10, "Monster");
  EXPECT_EQ(LayerMask::NameToLayer("Monster"), 10);
  EXPECT_EQ(LayerMask::LayerToName(9), "");
  EXPECT_EQ(LayerMask::GetMask({"Monster", "Hide", "Nothing"}), (1 << 10) | (1 << 31));
}

}  // namespace
