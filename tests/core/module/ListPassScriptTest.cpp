// The lists' passes driven by script renderers: a renderer's script that moves the panel while
// the list lays it out has the new position laid out before the frame ends.
#include <string>
#include <vector>

#include "core/module/LuaUIItemRender.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/lists/UICustomScrollView.h"
#include "ui/lists/UIListView.h"

namespace {

class ListPassScriptTest : public ModuleTest {
 protected:
  // A vertical list of 20 entries under a panel showing content y 0 .. -200, its renderers of
  // the script class `cls`, the list as `list` and the panel as `panel`.
  template <class List>
  List* MakeList(const char* cls) {
    using namespace engine;
    GameObject* holder = GameObject::Create("templates");
    holder->SetActive(false);
    GameObject* item = SceneLoader::Build(
        {{"name", "row"},
         {"components",
          {{{"type", "UIWidget"}, {"fields", {{"width", 200}, {"height", 100}, {"pivot", 0}}}},
           {{"type", "LuaUIItemRender"}, {"fields", {{"luaClassName", cls}}}}}}},
        nullptr, "test");
    item->transform()->SetParent(holder->transform(), false);
    GameObject* p = UIToolkit::AddChild(GameObject::Create("Root"));
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {100, -100, 200, 200};
    p->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
    auto* list = UIToolkit::AddChild(p)->AddComponent<List>();
    lua_State* L = state->L();
    lua::Stack<List*>::Push(L, list);
    lua_setglobal(L, "list");
    lua::Stack<UIPanel*>::Push(L, panel);
    lua_setglobal(L, "panel");
    lua::Stack<GameObject*>::Push(L, item);
    lua_setglobal(L, "item");
    Run("list.itemPrefab = item for i = 0, 19 do list:AddData(i) end");
    return list;
  }
  static std::vector<int> Shown(const UIListView* list) {
    std::vector<int> out;
    for (auto& [k, r] : list->dirCurItems) out.push_back(k);
    return out;
  }
  engine::UIPanel* panel = nullptr;
};

// Entry 2's SetData scrolls the view down by three entries, once: the view then spans content
// y -300 .. -500, entries 2 .. 6 with the spares.
const char* kMovingRow = R"LUA(
MovingRow = class("MovingRow")
function MovingRow:SetData(d)
  if d == 2 and not moved then
    moved = true
    panel:MoveBy(Vector3(0, 300, 0))
  end
end
)LUA";

}  // namespace

TEST_F(ListPassScriptTest, APanelMovedFromARenderersScriptIsLaidOutInTheSameFrame) {
  Run(kMovingRow);
  UIListView* list = MakeList<UIListView>("MovingRow");
  engine::Application::RunFrame();
  ASSERT_TRUE(Lua<bool>("moved"));
  const std::vector<int> want = {2, 3, 4, 5, 6};
  EXPECT_EQ(Shown(list), want) << "the moved view, before the frame ends";
  for (auto& [k, r] : list->dirCurItems) {
    EXPECT_EQ(r->__index, k);
    EXPECT_EQ(r->transform()->localPosition, engine::Vector3(0, -100.0f * k, 0));
  }
}

TEST_F(ListPassScriptTest, TheCustomScrollViewCallsOnMoveAfterThePassThatLaidTheMoveOut) {
  Run(kMovingRow);
  Run(R"LUA(
moves = {}
list = nil
)LUA");
  UICustomScrollView* list = MakeList<UICustomScrollView>("MovingRow");
  // onMove sees the renderers the pass for the move placed.
  Run(R"LUA(
list.onMove = function()
  local s = list.currentShows
  moves[#moves + 1] = #s > 0 and s[1].__index or -1
end
)LUA");
  engine::Application::RunFrame();
  ASSERT_TRUE(Lua<bool>("moved"));
  EXPECT_EQ(Lua<std::string>("table.concat(moves, ',')"), "2") << "one move, after its pass";
  Run("local s = list.currentShows assert(#s == 5, #s) assert(s[1].__index == 2, s[1].__index)");
  const std::vector<int> want = {2, 3, 4, 5, 6};
  EXPECT_EQ(Shown(list), want);
}

// A script that moves the panel from every pass: the passes of one call stop at their bound and the
// rest waits for the next frame, with one warning.
TEST_F(ListPassScriptTest, ARendererThatMovesThePanelInEveryPassEndsTheFrame) {
  Run(R"LUA(
Restless = class("Restless")
sets = 0
function Restless:SetData(d)
  sets = sets + 1
  panel:MoveBy(Vector3(0, 1, 0))
end
)LUA");
  UIListView* list = MakeList<UIListView>("Restless");
  engine::Application::RunFrame();
  EXPECT_TRUE(list->isInvalid) << "the pass asked for last waits for the next frame";
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "passes in a row"), 1);
  engine::Application::RunFrame();
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "passes in a row"), 1) << "warned once";
}
