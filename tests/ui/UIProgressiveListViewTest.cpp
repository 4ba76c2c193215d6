// The stacking list: stacking by height, removing from either end, parking until the clean-up,
// taking a parked object back and keeping parked objects when auto_destroy is off.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"
#include "tests/support/EngineFixture.h"
#include "ui/lists/UIProgressiveListView.h"

using namespace engine;

namespace {

// Widgets of known height go into the list, and the tests read back their local positions, the
// list's own size and its count. A removed object moves under the list's cache pool first and is
// destroyed by a clean-up that has run after two frames, unless it was added again or auto_destroy
// is off. The tests therefore run one frame before using the list, two after a removal, and hold a
// Ref to see whether an object is still alive.
class UIProgressiveListViewTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    list = UIToolkit::AddChild(GameObject::Create("UI Root"))->AddComponent<UIProgressiveListView>();
  }
  // The top-left pivot makes localPosition.y the top edge of the item, so the expected values are
  // minus the summed heights above it.
  GameObject* Item(int h) {
    GameObject* go = GameObject::Create("item" + std::to_string(h));
    auto* w = go->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 100;
    w->height = h;
    return go;
  }
  UIProgressiveListView* list = nullptr;
};

}  // namespace

TEST_F(UIProgressiveListViewTest, StacksTopToBottomAndRestacksAfterRemovals) {
  Application::RunFrame();
  EXPECT_EQ(list->cachePool()->name, "cache_pool");
  EXPECT_EQ(list->cachePool()->transform()->localPosition, Vector3(1, 1, 1));
  GameObject* a = Item(60);
  GameObject* b = Item(80);
  GameObject* c = Item(40);
  for (auto* o : {a, b, c}) list->addObjToLast(o);
  struct Case {
    GameObject* obj;
    float y;
  } cases[] = {{a, 0}, {b, -60}, {c, -140}};
  // a starts at 0, b lies below 60, and c below 60 + 80 = 140. With c's own 40 the list is 180
  // high.
  for (auto& k : cases) EXPECT_EQ(k.obj->transform()->localPosition.y, k.y) << k.obj->name;
  EXPECT_EQ(list->height(), 180);
  EXPECT_EQ(list->width(), 100);

  GameObject* top = Item(10);
  list->addObjToFirst(top);
  EXPECT_EQ(a->transform()->localPosition.y, -10);

  // The item was never added, so the call returns null, logs a line and leaves the count at 4.
  EXPECT_EQ(list->removeGameObject(Item(5)), nullptr);
  EXPECT_TRUE(Logged(LogType::Log, "Can not find GameOnject in list"));
  EXPECT_EQ(list->Count(), 4);

  // A raw pointer can't tell whether its object was destroyed; the Ref turns false.
  Ref<GameObject> keptTop(top);
  ASSERT_EQ(list->removeGameObject(top), top);
  EXPECT_EQ(top->transform()->parent(), list->cachePool()->transform());
  EXPECT_EQ(a->transform()->localPosition.y, 0);
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_FALSE(keptTop) << "destroyed at the clean-up";

  EXPECT_EQ(list->removeFromLast(0), nullptr);
  EXPECT_TRUE(Logged(LogType::Log, "Can not remove item for number less than 0"));
  EXPECT_EQ(list->addPrefabToLast(nullptr), nullptr);
  GameObject* bare = GameObject::Create("bare");
  list->addObjToLast(bare);
  EXPECT_TRUE(Logged(LogType::Log, "The Item add to UIProgressiveListView not contain UIWidget or UIWidget‘s successor"));
}

TEST_F(UIProgressiveListViewTest, RemovingMoreThanStackedParksAllAndTakenBackObjectsSurvive) {
  Application::RunFrame();
  GameObject* a = Item(60);
  GameObject* b = Item(80);
  list->addObjToLast(a);
  list->addObjToLast(b);
  // Asking for more than is stacked is no error: both objects come back.
  auto* parked = list->removeFromHead(5);
  ASSERT_NE(parked, nullptr);
  EXPECT_EQ(parked->size(), 2u);
  EXPECT_EQ(list->Count(), 0);
  Ref<GameObject> ka(a), kb(b);
  list->addObjToLast(a);  // taken back before the clean-up
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_TRUE(ka);
  EXPECT_FALSE(kb);
  EXPECT_EQ(list->Count(), 1);
}

TEST_F(UIProgressiveListViewTest, WithoutAutoDestroyParkedObjectsAreOnlyForgotten) {
  Application::RunFrame();
  list->auto_destroy = false;
  GameObject* a = Item(60);
  list->addObjToLast(a);
  Ref<GameObject> ka(a);
  // The returned objects leave the cache list as well, yet stay alive.
  EXPECT_EQ(list->ClearAll().size(), 1u);
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_TRUE(ka);
  EXPECT_TRUE(list->cacheList.empty());
  EXPECT_EQ(list->height(), 0);
}
