// The wrap content moves a child that left the view to the other side and reports its index.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Application.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWrapContent.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

class WrapContentTest : public enginetest::EngineTest {};

TEST_F(WrapContentTest, ChildrenWrapAroundTheViewAsItScrolls) {
  GameObject* p = UIToolkit::AddChild(GameObject::Create("UI Root"));
  auto* panel = p->AddComponent<UIPanel>();
  panel->clipping = UIPanel::Clipping::SoftClip;
  panel->baseClipRegion = {0, -75, 100, 100};
  p->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
  auto* wrap = UIToolkit::AddChild(p)->AddComponent<UIWrapContent>();
  wrap->itemSize = 50;
  for (int i = 0; i < 4; ++i) UIToolkit::AddChild(wrap->gameObject())->transform()->localPosition = {0, -50.0f * i, 0};
  std::vector<int> made;
  wrap->onInitializeItem = [&](GameObject*, int, int real) { made.push_back(real); };
  Application::RunFrame();
  panel->MoveBy({0, 100, 0});  // the view centre goes to -175: the first two children go below the last
  EXPECT_EQ(made, (std::vector<int>{4, 5}));
  EXPECT_EQ(wrap->transform()->GetChild(0)->localPosition.y, -200);
  made.clear();
  panel->MoveBy({0, -100, 0});  // back: they return to the top
  EXPECT_EQ(made, (std::vector<int>{0, 1}));
  Destroy(wrap->gameObject());
  Application::RunFrame();
  panel->MoveBy({0, 100, 0});  // no handler left behind
}
