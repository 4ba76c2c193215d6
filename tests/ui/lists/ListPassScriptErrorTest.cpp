// A script error raised inside a list's pass (a script finalizer run by the push of a new
// renderer for the scripts' fnOnCreateItem, outside any protected call) reaches the frame as a
// logged error: the pass ends as any pass does, and the next frame shows the list's data.
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIToolkit.h"
#include "tests/support/EngineFixture.h"
#include "ui/UiBindings.h"
#include "ui/lists/UIListView.h"

using namespace engine;

namespace {

class ListPassScriptErrorTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    static bool registered = false;
    if (!registered) {
      RegisterUiComponents();
      registered = true;
    }
    GameObject* holder = GameObject::Create("templates");
    holder->SetActive(false);
    prefab = UIToolkit::AddChild(holder);
    auto* w = prefab->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 200;
    w->height = 100;
    prefab->AddComponent<UIItemRender>();
    GameObject* root = GameObject::Create("UI Root");
    GameObject* p = UIToolkit::AddChild(root);
    auto* panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {100, -200, 200, 400};  // content y 0 .. -400: both entries
    GameObject* c = UIToolkit::AddChild(p);
    list = c->AddComponent<UIListView>();
    list->itemPrefab = Ref<GameObject>(prefab);
    list->itemHeight = 100;
    list->itemWidth = 200;
    lua::RegisterEngineBindings(state);
    RegisterUiBindings(state);
    lua::Push(state.L(), list);
    lua_setglobal(state.L(), "list");
  }
  GameObject* prefab = nullptr;
  UIListView* list = nullptr;
  lua::State state;
};

TEST_F(ListPassScriptErrorTest, AFinalizerRaisingInTheCreateItemPushEndsThePassAndTheNextFrameShowsTheData) {
  state.DoString(R"(
    Created = 0
    list.fnOnCreateItem = function(r) Created = Created + 1 end
    list:AddData(1)
    list:AddData(2)
    collectgarbage('setpause', 100)
    collectgarbage('setstepmul', 100000)
    function Arm()
      local p = newproxy(true)
      getmetatable(p).__gc = function() error('finalizer in a pass', 0) end
    end
  )");
  state.DoString("collectgarbage('collect') collectgarbage('stop') Arm()");
  logs.clear();
  // The collector starts again: its first step is at the first allocation of the pass, the push
  // of the first new renderer for fnOnCreateItem.
  lua_gc(state.L(), LUA_GCRESTART, 0);
  Application::RunFrame();
  EXPECT_TRUE(Logged(LogType::Exception, "finalizer in a pass"));
  EXPECT_EQ(lua_gettop(state.L()), 0);
  Application::RunFrame();
  EXPECT_EQ(list->dirCurItems.size(), 2u) << "the list shows its data again";
  state.DoString("assert(Created >= 2, Created)");
  // The renderer whose set-up raised is not left on the screen beside the list's own.
  int active = 0;
  for (Transform* child : list->content->transform()->children())
    if (child->gameObject()->activeSelf() && child->gameObject()->GetComponent<UIItemRender>()) ++active;
  EXPECT_EQ(active, 2);
}

}  // namespace
