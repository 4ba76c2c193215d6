/*
 * Opens the interface classes to Lua scripts and to the component registry through two separate
 * entry points. RegisterUiBindings fills one Lua state: it calls the text and component bindings
 * first, binds the toolkit, tool, list and tree classes, and finishes with the screen bindings.
 * RegisterUiComponents gives the components their registered names and fields. The two sets of
 * members are written by hand and differ, so a new member has to be added in each place that needs
 * it. Script data is boxed by DataFromLua on its way in, and stored callbacks are tested before
 * they are called.
 */
#include "ui/UiBindings.h"
#include "ui/UiScreenBindings.h"

#include <optional>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "ui/CommonPaintTexture.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/EventDelegateList.h"
#include "ui/UIClickSound.h"
#include "ui/UIDragPanel.h"
#include "ui/UIStorage.h"
#include "ui/UIFilterDCWidget.h"
#include "ui/UITools.h"
#include "ui/ZulnExpand.h"
#include "ui/lists/UICustomScrollView.h"
#include "ui/lists/UIDragRefresh.h"
#include "ui/lists/UIItemRender.h"
#include "ui/lists/UIListView.h"
#include "ui/lists/UIListView_DragScrollView.h"
#include "ui/lists/UIProgressiveListView.h"
#include "ui/lists/UIRollerNumber.h"
#include "ui/lists/UITreeNodeRender.h"
#include "ui/lists/UITreeNodeRenders.h"
#include "ui/lists/UITreeView.h"
#include "ui/text/RichLabel.h"
#include "ui/text/TextBindings.h"
#include "ui/ComponentBindings.h"

using engine::lua::CallbackParam;

namespace {
using engine::lua::Class;
using engine::lua::LuaValue;

// Data the scripts hand to a renderer: kept boxed, given back as the same Lua value or object.
std::any DataFromLua(const LuaValue& v) {
  // A value without a Lua state has nothing to push, so it becomes an empty std::any.
  lua_State* L = v.L();
  if (!L) return {};
  // The stack height handed to KeepTop is measured before the push, so it does not count the value
  // that Push adds for BoxFromLua to read at index -1.
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> std::any {
    v.Push(L);
    return engine::lua::BoxFromLua(L, -1);
  });
}
// Parked objects for the scripts; nothing for a refused removal.
std::optional<std::vector<engine::GameObject*>> ParkedObjects(const std::vector<engine::Ref<engine::GameObject>>* v) {
  std::optional<std::vector<engine::GameObject*>> out;
  // A null list stays an empty optional, while an existing but empty list becomes an engaged one
  // with no entries, so a refused removal differs from one that had nothing to take.
  if (!v) return out;
  out.emplace();
  // References that no longer point to an object are dropped, so the result can be shorter than
  // the parked list.
  for (auto& o : *v)
    if (o) out->push_back(o.get());
  return out;
}
}  // namespace

void RegisterUiBindings(engine::lua::State& state) {
  RegisterTextBindings(state);
  RegisterComponentBindings(state);
  UIClickSound::Install();
  // Reading takes the static field directly, but writing goes through SetDefaultSoundUrl, so
  // whatever that call does besides storing the url is not bypassed by scripts.
  Class<engine::UIEventListener, engine::Component>(state, "UIEventListener")
      .StaticProperty("defaultSoundUrl", +[] { return UIClickSound::defaultSoundUrl; },
                      +[](const std::string& v) { UIClickSound::SetDefaultSoundUrl(v); });
  // The system's member of the toolkit's tweener.
  Class<engine::UITweener, engine::Component>(state, "UITweener").Field("timeScale", &engine::UITweener::timeScale);
  // The four tween kinds add no members of their own; what they share is the timeScale bound on
  // UITweener above.
  Class<engine::TweenScale, engine::UITweener>(state, "TweenScale");
  Class<engine::TweenPosition, engine::UITweener>(state, "TweenPosition");
  Class<engine::TweenRotation, engine::UITweener>(state, "TweenRotation");
  Class<engine::TweenAlpha, engine::UITweener>(state, "TweenAlpha");
  // UITools can be constructed although its bound members are static. The getters of zeroList and
  // helpList return copies, so a script that wants to change a list has to assign a whole new one;
  // the setters take raw panels and store them as weak references.
  Class<UITools>(state, "UITools")
      .Constructor<>()
      .StaticProperty("zeroList", [] { return UITools::zeroList; },
                      [](std::vector<engine::UIPanel*> v) { UITools::zeroList.assign(v.begin(), v.end()); })
      .StaticProperty("helpList", [] { return UITools::helpList; },
                      [](std::vector<engine::UIPanel*> v) { UITools::helpList.assign(v.begin(), v.end()); })
      .StaticMethod("SetParent", &UITools::SetParent)
      .Params("child", "parent", "reset")
      .StaticMethod("ChangeAllLayer", &UITools::ChangeAllLayer)
      .Params("transform", "layer")
      .StaticMethod("SetAllLayer", &UITools::SetAllLayer)
      .Params("transform", "layer")
      .StaticMethod("SetAllLayerCheck", &UITools::SetAllLayerCheck)
      .Params("transform", "layer")
      .StaticMethod("ChangeDepth", &UITools::ChangeDepth)
      .Params("transform", "depth")
      .StaticMethod("ChangeUIPanelDepth", &UITools::ChangeUIPanelDepth)
      .Params("panel", "depth")
      .StaticMethod("LoadWinMask", &UITools::LoadWinMask)
      .Params("parent")
      .StaticMethod("Vector3ToString", &UITools::Vector3ToString)
      .Params("v")
      .StaticMethod("GetScreenSides",
                    +[](engine::GameObject* go) {
                      // The script gets four points of its own, in the array's order, each in a
                      // separate allocation, so changing one affects neither the others nor the
                      // camera. Without a camera they are four zero points.
                      std::vector<std::shared_ptr<engine::Vector3>> out;
                      for (const engine::Vector3& v : UITools::GetScreenSides(go)) out.push_back(std::make_shared<engine::Vector3>(v));
                      return out;
                    })
      .Params("go")
      // The list comes back in its new order; the materials themselves carry the new queues.
      .StaticMethod("SortMatsRenderQ",
                    +[](std::vector<engine::MaterialPtr> mats, int startRenderQ, bool needSort) {
                      UITools::SortMatsRenderQ(mats, startRenderQ, needSort);
                      // mats is a copy of the script's list, so the sort moved entries only here
                      // and the new order would be lost without the return.
                      return mats;
                    })
      .Params("materials", "startRenderQ", "needSort")
      .StaticMethod("ResetTrueShader", &UITools::ResetTrueShader)
      .Params("obj")
      // The scripts get the out point (zero when the ray misses).
      .StaticMethod("ScreenPointToWorldPointInTransform",
                    +[](engine::Transform* t, engine::Vector2 p, engine::Camera* c) {
                      engine::Vector3 out;
                      // The bool result is dropped, so a script that receives (0, 0, 0) cannot
                      // tell a miss from a hit at the world origin.
                      UITools::ScreenPointToWorldPointInTransform(t, p, c, out);
                      return out;
                    })
      .Params("trans", "screenPoint", "camera")
      .StaticMethod("ScreenPointToLocalPointInTransform",
                    +[](engine::Transform* t, engine::Vector2 p, engine::Camera* c) {
                      engine::Vector3 out;
                      // Here a zero point is also what a hit exactly at the object's own position
                      // gives, as that is its local origin.
                      UITools::ScreenPointToLocalPointInTransform(t, p, c, out);
                      return out;
                    })
      .Params("trans", "screenPoint", "camera")
      .StaticMethod("CollectPanelVertsError", &UITools::CollectPanelVertsError)
      .Params("panel")
      .StaticMethod("GetWidgetName", &UITools::GetWidgetName)
      .Params("panel", "widget");
  // IdentityTransform is wrapped in a lambda that fixes its argument to a GameObject; the label,
  // sprite and progress bar bindings below call it with their own pointers. The other operations
  // are bound by address.
  Class<ZulnExpand>(state, "ZulnExpand")
      .StaticMethod("IdentityTransform", +[](engine::GameObject* go) { ZulnExpand::IdentityTransform(go); })
      .Params("obj")
      .StaticMethod("GetLabelFontSize", &ZulnExpand::GetLabelFontSize)
      .Params("label", "precise")
      .StaticMethod("GetPositionAtCharacterIndex", &ZulnExpand::GetPositionAtCharacterIndex)
      .Params("label", "index", "precise")
      .StaticMethod("AbsUpdateBar", &ZulnExpand::AbsUpdateBar)
      .Params("bar")
      .StaticMethod("HitAlphaCheck", &ZulnExpand::HitAlphaCheck)
      .Params("sprite", "worldPos")
      .StaticMethod("SetAlphaClickFilter", &ZulnExpand::SetAlphaClickFilter)
      .Params("sprite", "openTest", "filterAlpha")
      .StaticMethod("GetDragAmount", &ZulnExpand::GetDragAmount)
      .Params("scrollView");
  // The extension operations as methods of the toolkit's widgets.
  Class<engine::UILabel, engine::UIWidget>(state, "UILabel")
      .Method("GetLabelFontSize", +[](engine::UILabel& l, bool precise) { return ZulnExpand::GetLabelFontSize(&l, precise); })
      .Params("precise")
      .Method("GetPositionAtCharacterIndex", +[](engine::UILabel& l, int index, bool precise) {
        // The same call as ZulnExpand.GetPositionAtCharacterIndex in Lua, with the label itself as
        // the first argument; both forms have to change together if the parameters do.
        return ZulnExpand::GetPositionAtCharacterIndex(&l, index, precise);
      })
      .Params("index", "precise")
      .Method("IdentityTransform", +[](engine::UILabel& l) { ZulnExpand::IdentityTransform(&l); });
  Class<engine::UISprite, engine::UIWidget>(state, "UISprite")
      .Method("HitAlphaCheck", +[](engine::UISprite& s, engine::Vector3 p) { return ZulnExpand::HitAlphaCheck(&s, p); })
      .Params("worldPos")
      .Method("SetAlphaClickFilter", +[](engine::UISprite& s, bool open, float alpha) {
        ZulnExpand::SetAlphaClickFilter(&s, open, alpha);
      })
      .Params("openTest", "filterAlpha")
      .Method("IdentityTransform", +[](engine::UISprite& s) { ZulnExpand::IdentityTransform(&s); });
  Class<engine::UIProgressBar, engine::Component>(state, "UIProgressBar")
      .Method("AbsUpdateBar", +[](engine::UIProgressBar& b) { ZulnExpand::AbsUpdateBar(&b); })
      .Method("IdentityTransform", +[](engine::UIProgressBar& b) { ZulnExpand::IdentityTransform(&b); });
  using F = UIFilterDCWidget;
  // The three fields are plain members: a write from a script stores the value and calls nothing.
  Class<F, engine::UIWidget>(state, "UIFilterDCWidget")
      .Field("m_renderQLen", &F::m_renderQLen)
      .Field("m_needBatch", &F::m_needBatch)
      .Field("m_needClipChild", &F::m_needClipChild)
      .Method("needUpdateMats", +[](F& f) {
        // needUpdateMats takes this pointer by reference as a second way out; scripts get just the
        // return value, and the pointer is dropped when the call ends.
        std::vector<engine::Renderer*>* list = nullptr;
        return f.needUpdateMats(list);
      })
      .Method("UpdateSubMaterials", +[](F& f) { f.UpdateSubMaterials(); });
  Class<UIDragPanel, engine::Component>(state, "UIDragPanel");
  // text is written through SetText, not by storing a string. label has no setter and yields the
  // raw object behind the reference, which is null when the reference is empty.
  Class<RichLabel, engine::Component>(state, "RichLabel")
      .Property("text", &RichLabel::text, &RichLabel::SetText)
      .Property("label", +[](RichLabel& r) { return r.label.get(); });
  // data has a getter only; new data enters through SetData, which boxes the Lua value with
  // DataFromLua first.
  Class<UIItemRender, engine::Component>(state, "UIItemRender")
      .Field("root", &UIItemRender::root)
      .Field("__index", &UIItemRender::__index)
      .Property("data", +[](UIItemRender& r) { return r.data; })
      .Method("UpdateUI", &UIItemRender::UpdateUI)
      .Method("SetSelected", &UIItemRender::SetSelected)
      .Params("value")
      .Method("SetData", +[](UIItemRender& r, LuaValue v) { r.SetData(DataFromLua(v)); })
      .Params("value")
      .Method("getDataByName", +[](UIItemRender& r, const std::string& name) { return r.getDataByName(name); })
      .Params("name")
      .Method("GetData", +[](UIItemRender& r) { return r.GetData(); });
  // layout crosses to Lua as a number that the setter casts back, so scripts have to pass one that
  // UIListViewLayout defines. fnOnCreateItem reads back as an empty value, because what the list
  // stores is a C++ wrapper and not the script's function. dataList is returned as a copy: editing
  // that copy does not change the list.
  Class<UIListView, engine::Component>(state, "UIListView")
      .Property("layout", +[](UIListView& l) { return static_cast<int>(l.layout); },
                +[](UIListView& l, int v) { l.layout = static_cast<UIListViewLayout>(v); })
      .Field("itemHeight", &UIListView::itemHeight)
      .Field("itemWidth", &UIListView::itemWidth)
      .Field("colMax", &UIListView::colMax)
      .Field("isCol", &UIListView::isCol)
      .Field("itemPrefab", &UIListView::itemPrefab)
      .Field("content", &UIListView::content)
      .Field("mScrollView", &UIListView::mScrollView)
      .Property("fnOnCreateItem", +[](UIListView&) { return LuaValue(); },
                +[](UIListView& l, const engine::lua::LuaFunction& fn) {
                  // Copies of the callback share this one kept function, which lives as long as
                  // the list holds the callback.
                  auto kept = std::make_shared<engine::lua::LuaFunction>(fn);
                  l.fnOnCreateItem = [kept](UIItemRender* r) {
                    // The Lua function can end before the list does, so a dead one is passed over
                    // without a call.
                    if (kept->IsAlive()) kept->Call(r);
                  };
                })
      .Property("onChange", +[](UIListView& l) { return engine::EventDelegateList(&l, &l.onChange); })
      .Method("AddOnChange", +[](UIListView& l, const engine::lua::LuaFunction& fn) {
        // This adds to the listeners already present, whereas assigning fnOnCreateItem replaces
        // the earlier function.
        auto kept = std::make_shared<engine::lua::LuaFunction>(fn);
        engine::EventDelegate::Add(l.onChange, [kept] {
          if (kept->IsAlive()) kept->Call();
        });
      })
      .Params(CallbackParam<void()>("fn"))
      .Property("dataList", +[](UIListView& l) { return l.dataList; },
                +[](UIListView& l, std::vector<LuaValue> v) {
                  std::vector<std::any> data;
                  for (auto& d : v) data.push_back(DataFromLua(d));
                  // The whole list is replaced in one call; AddData, InsertData and UpdateDataAt
                  // handle single entries.
                  l.SetDataList(std::move(data));
                })
      .Property("Count", +[](UIListView& l) { return static_cast<int>(l.dataList.size()); })
      .Method("Init", &UIListView::Init)
      .Method("AddData", +[](UIListView& l, LuaValue v) { l.AddData(DataFromLua(v)); })
      .Params("obj")
      .Method("InsertData", +[](UIListView& l, LuaValue v, int inx) { l.InsertData(DataFromLua(v), inx); })
      .Params("obj", "inx")
      .Method("UpdateDataAt", +[](UIListView& l, LuaValue v, int inx) { l.UpdateDataAt(DataFromLua(v), inx); })
      .Params("obj", "inx")
      .Method("RemoveDataAt", &UIListView::RemoveDataAt)
      .Params("inx")
      .Method("RemoveData", +[](UIListView& l, LuaValue v) { l.RemoveData(DataFromLua(v)); })
      .Params("obj")
      .Method("SortData", +[](UIListView& l, const engine::lua::LuaFunction& f) {
        // f is captured by reference and is borrowed for this call, so SortData must do all its
        // comparing before it returns. The script's function receives the two boxed entries and
        // has to return an integer.
        l.SortData([&f](const std::any& a, const std::any& b) { return f.Invoke<int>(a, b); });
      })
      .Params(CallbackParam<int(engine::lua::LuaValue, engine::lua::LuaValue)>("fnSort"))
      .Method("ClearAll", &UIListView::ClearAll)
      .Method("Invalidate", &UIListView::Invalidate)
      .Method("UpdateNow", &UIListView::UpdateNow)
      .Method("UpdateDataList", &UIListView::UpdateDataList)
      .Method("UpdateSelectedNode", &UIListView::UpdateSelectedNode)
      .Params("oldInx")
      .Method("OpenRepeatSelect", &UIListView::OpenRepeatSelect)
      .Property("selectedIndex", +[](UIListView& l) { return l.selectedIndex(); },
                +[](UIListView& l, int v) { l.SetSelectedIndex(v); })
      .Property("selectedData", +[](UIListView& l) { return l.selectedData(); })
      .StaticProperty("current", +[] { return UIListView::current.get(); });
  Class<UIListView_DragScrollView, engine::Component>(state, "UIListView_DragScrollView");
  // Derives from UIListView and so builds on that binding, but UpdateDataList is replaced by one
  // that throws a runtime error, and current refers to this class's own static. renderCallBack and
  // onMove can be written but read back as empty values.
  Class<UICustomScrollView, UIListView>(state, "UICustomScrollView")
      .Property("renderCallBack", +[](UICustomScrollView&) { return LuaValue(); },
                +[](UICustomScrollView& l, std::optional<engine::lua::LuaFunction> fn) {
                  // The optional lets a script assign nil, which clears the callback;
                  // fnOnCreateItem of the plain list takes a function and has no such case.
                  if (!fn) {
                    l.renderCallBack = nullptr;
                    return;
                  }
                  auto kept = std::make_shared<engine::lua::LuaFunction>(*fn);
                  l.renderCallBack = [kept] {
                    if (kept->IsAlive()) kept->Call();
                  };
                })
      .Property("onMove", +[](UICustomScrollView&) { return LuaValue(); },
                +[](UICustomScrollView& l, std::optional<engine::lua::LuaFunction> fn) {
                  if (!fn) {
                    l.onMove = nullptr;
                    return;
                  }
                  auto kept = std::make_shared<engine::lua::LuaFunction>(*fn);
                  l.onMove = [kept] {
                    if (kept->IsAlive()) kept->Call();
                  };
                })
      .Property("currentShows", +[](UICustomScrollView& l) { return l.currentShows; })
      .Method("updateView", &UICustomScrollView::updateView)
      .Params("index")
      .Method("UpdateDataList", +[](UICustomScrollView&) { throw std::runtime_error("UICustomScrollView has no UpdateDataList"); })
      .StaticProperty("current", +[] { return UICustomScrollView::current.get(); });
  // _isOpen and _isHide are bound as raw fields next to the properties isOpen and isHideTips.
  // Writing a raw field only stores the flag, while the properties go through SetIsOpen and
  // SetIsHideTips, so a script that needs the setters' work has to use the properties.
  Class<UITreeNodeRender, engine::Component>(state, "UITreeNodeRender")
      .Field("_isOpen", &UITreeNodeRender::_isOpen)
      .Field("_isHide", &UITreeNodeRender::_isHide)
      .Field("depth", &UITreeNodeRender::depth)
      .Field("parent", &UITreeNodeRender::parent)
      .Field("childContainer", &UITreeNodeRender::childContainer)
      .Field("key", &UITreeNodeRender::key)
      .Field("isLeaf", &UITreeNodeRender::isLeaf)
      .Property("childNodes", +[](UITreeNodeRender& r) {
        // A fresh list of plain pointers to the child nodes that still exist; adding to it or
        // removing from it leaves the node's own childNodes as they were.
        std::vector<UITreeNodeRender*> out;
        for (auto& n : r.childNodes)
          if (n) out.push_back(n.get());
        return out;
      })
      .Property("data", +[](UITreeNodeRender& r) { return r.data; })
      .Property("isHideTips", +[](UITreeNodeRender& r) { return r.isHideTips(); },
                +[](UITreeNodeRender& r, bool v) { r.SetIsHideTips(v); })
      .Property("isOpen", +[](UITreeNodeRender& r) { return r.isOpen(); }, +[](UITreeNodeRender& r, bool v) { r.SetIsOpen(v); })
      .Method("SetData", +[](UITreeNodeRender& r, LuaValue v) { r.SetData(DataFromLua(v)); })
      .Params("value")
      .Method("UpdateUI", &UITreeNodeRender::UpdateUI)
      .Method("GetData", +[](UITreeNodeRender& r) { return r.GetData(); })
      .Method("SetSelected", &UITreeNodeRender::SetSelected)
      .Params("value");
  // Leaf nodes derive from the plain node and trunk nodes from the leaf, so selectObj and label
  // bound here serve trunks as well.
  Class<UITreeNodeLeafRender, UITreeNodeRender>(state, "UITreeNodeLeafRender")
      .Field("selectObj", &UITreeNodeLeafRender::selectObj)
      .Field("label", &UITreeNodeLeafRender::label);
  Class<UITreeNodeTrunkRender, UITreeNodeLeafRender>(state, "UITreeNodeTrunkRender")
      .Field("openTips", &UITreeNodeTrunkRender::openTips)
      .Field("closeTips", &UITreeNodeTrunkRender::closeTips);
  // AddNode accepts nil as the parent key and turns it into an empty string, while SetSelectedNode
  // and SortAllChildNode pass a nil key on as an empty optional, so the tree can tell nil from an
  // empty string in those two but not in AddNode. The selected node, its keys and its data have
  // getters only; scripts change the selection through SetSelectedNode.
  Class<UITreeView, engine::Component>(state, "UITreeView")
      .Field("prefabTrunkNode", &UITreeView::prefabTrunkNode)
      .Field("prefabLeafNode", &UITreeView::prefabLeafNode)
      .Field("depthOffsetX", &UITreeView::depthOffsetX)
      .Field("vGap", &UITreeView::vGap)
      .Field("mScrollView", &UITreeView::mScrollView)
      .Field("canSelectedTrunkNode", &UITreeView::canSelectedTrunkNode)
      .Field("isForceNotify", &UITreeView::isForceNotify)
      .Field("isCreateChildByOpen", &UITreeView::isCreateChildByOpen)
      .Property("IsInitOffset", &UITreeView::IsInitOffset, &UITreeView::SetIsInitOffset)
      .Property("onChange", +[](UITreeView& t) { return engine::EventDelegateList(&t, &t.onChange); })
      .Property("onLayout", +[](UITreeView& t) { return engine::EventDelegateList(&t, &t.onLayout); })
      .Method("AddOnChange", +[](UITreeView& t, const engine::lua::LuaFunction& fn) {
        auto kept = std::make_shared<engine::lua::LuaFunction>(fn);
        engine::EventDelegate::Add(t.onChange, [kept] {
          if (kept->IsAlive()) kept->Call();
        });
      })
      .Params(CallbackParam<void()>("fn"))
      .Method("AddOnLayout", +[](UITreeView& t, const engine::lua::LuaFunction& fn) {
        auto kept = std::make_shared<engine::lua::LuaFunction>(fn);
        engine::EventDelegate::Add(t.onLayout, [kept] {
          if (kept->IsAlive()) kept->Call();
        });
      })
      .Params(CallbackParam<void()>("fn"))
      .Property("selectedNode", +[](UITreeView& t) { return t.selectedNode(); })
      .Property("selectedNodeKey", +[](UITreeView& t) { return t.selectedNodeKey(); })
      .Property("selectedNodeIntKey", +[](UITreeView& t) { return t.selectedNodeIntKey(); })
      .Property("selectedData", +[](UITreeView& t) { return t.selectedData(); })
      .Method("AddNode", +[](UITreeView& t, std::optional<std::string> parentKey, const std::string& childKey, LuaValue data,
                             bool isLeafNode) { t.AddNode(parentKey.value_or(""), childKey, DataFromLua(data), isLeafNode); })
      .Params("parentKey", "childKey", "data", "isLeafNode")
      .Method("DeleteNode", &UITreeView::DeleteNode)
      .Params("key", "isDeleteCurNode")
      .Method("ClearAll", &UITreeView::ClearAll)
      .Method("SetSelectedNode", +[](UITreeView& t, std::optional<std::string> key) { t.SetSelectedNode(key); })
      .Params("key")
      .Method("SetNodeOpen", &UITreeView::SetNodeOpen)
      .Params("key", "isOpen")
      .Method("UpdateNodeData", +[](UITreeView& t, const std::string& key, LuaValue v) { t.UpdateNodeData(key, DataFromLua(v)); })
      .Params("key", "data")
      .Method("UpdateDataList", &UITreeView::UpdateDataList)
      .Method("SortAllChildNode", +[](UITreeView& t, std::optional<std::string> key, const engine::lua::LuaFunction& f) {
        // As in the list's SortData, f is borrowed for the length of this call, so the tree must
        // not keep the comparison for a later sort.
        t.SortAllChildNode(key, [&f](const std::any& a, const std::any& b) { return f.Invoke<int>(a, b); });
      })
      .Params("parentKey", CallbackParam<int(engine::lua::LuaValue, engine::lua::LuaValue)>("sortFun"))
      .Method("Invalidate", &UITreeView::Invalidate)
      .Method("UpdateNow", &UITreeView::UpdateNow)
      .Method("CloseRepeatSelect", &UITreeView::CloseRepeatSelect)
      .StaticProperty("current", +[] { return UITreeView::current.get(); });
  // No members are added: scripts drive this kind through those bound for UITreeView.
  Class<UITreeViewTrunkLeafSelect, UITreeView>(state, "UITreeViewTrunkLeafSelect");
  // dragMode crosses as a number, which the setter casts to the enumeration; the DragMode table
  // made after this class gives scripts names for those numbers. fnOnRefresh reads back as an
  // empty value, so a script has to remember its own function.
  Class<UIDragRefresh, engine::Component>(state, "UIDragRefresh")
      .Property("fnOnRefresh", +[](UIDragRefresh&) { return LuaValue(); },
                +[](UIDragRefresh& d, std::optional<engine::lua::LuaFunction> fn) {
                  if (!fn) {
                    d.fnOnRefresh = nullptr;
                    return;
                  }
                  auto kept = std::make_shared<engine::lua::LuaFunction>(*fn);
                  d.fnOnRefresh = [kept] {
                    if (kept->IsAlive()) kept->Call();
                  };
                })
      .Property("dragMode", +[](UIDragRefresh& d) { return static_cast<int>(d.dragMode); },
                +[](UIDragRefresh& d, int v) { d.dragMode = static_cast<UIDragRefresh::DragMode>(v); })
      .Method("CallRefresh", &UIDragRefresh::CallRefresh);
  // Runs after the class is bound, because the chunk stores DragMode in the global UIDragRefresh,
  // which has to exist by then. The numbers have to match UIDragRefresh::DragMode: a script's
  // DragMode.Bottom arrives as 1 and is cast unchanged.
  state.DoString("UIDragRefresh.DragMode = { Top = 0, Bottom = 1 }", "UIDragRefresh");
  Class<UIListItemRoller, engine::Component>(state, "UIListItemRoller");
  // cache_pool and cachePool are two names for one getter and setter. removeFromHead and
  // removeFromLast give nothing for a refused removal, while ClearAll passes the address of a list
  // and therefore gives a list even when nothing was parked. Reposition without an argument counts
  // as true.
  Class<UIProgressiveListView, engine::Component>(state, "UIProgressiveListView")
      .Property("cache_pool", &UIProgressiveListView::cachePool, &UIProgressiveListView::SetCachePool)
      .Property("cachePool", &UIProgressiveListView::cachePool, &UIProgressiveListView::SetCachePool)
      .Field("auto_destroy", &UIProgressiveListView::auto_destroy)
      .Property("Count", &UIProgressiveListView::Count)
      .Property("height", &UIProgressiveListView::height)
      .Property("width", &UIProgressiveListView::width)
      .Method("addObjToLast", &UIProgressiveListView::addObjToLast)
      .Params("obj")
      .Method("addPrefabToLast", &UIProgressiveListView::addPrefabToLast)
      .Params("prefab")
      .Method("addObjToFirst", &UIProgressiveListView::addObjToFirst)
      .Params("obj")
      .Method("removeGameObject", &UIProgressiveListView::removeGameObject)
      .Params("obj")
      .Method("removeFromHead", +[](UIProgressiveListView& l, int n) { return ParkedObjects(l.removeFromHead(n)); })
      .Params("number")
      .Method("removeFromLast", +[](UIProgressiveListView& l, int n) { return ParkedObjects(l.removeFromLast(n)); })
      .Params("number")
      .Method("ClearAll", +[](UIProgressiveListView& l) { return ParkedObjects(&l.ClearAll()); })
      .Method("Reposition", +[](UIProgressiveListView& l, std::optional<bool> repos) { l.Reposition(repos.value_or(true)); })
      .Params("iSScrollViewRepos")
      .Method("clearCache", &UIProgressiveListView::clearCache)
      .Params("destroy");
  // m_tweenSpeed and TweenSpeed reach the same member, as do m_iStartNumber and IStartNumber, so a
  // write through one name shows under the other.
  Class<UIRollerNumber, engine::UIScrollView>(state, "UIRollerNumber")
      .Field("m_wrapContent", &UIRollerNumber::m_wrapContent)
      .Field("m_prefab", &UIRollerNumber::m_prefab)
      .Field("m_spriteName", &UIRollerNumber::m_spriteName)
      .Field("m_startNumber", &UIRollerNumber::m_startNumber)
      .Field("m_endNumber", &UIRollerNumber::m_endNumber)
      .Field("m_rollSpeed", &UIRollerNumber::m_rollSpeed)
      .Field("m_tweenSpeed", &UIRollerNumber::m_tweenSpeed)
      .Property("TweenSpeed", +[](UIRollerNumber& r) { return r.m_tweenSpeed; }, +[](UIRollerNumber& r, bool v) { r.m_tweenSpeed = v; })
      .Field("m_currSpeed", &UIRollerNumber::m_currSpeed)
      .Field("m_startTime", &UIRollerNumber::m_startTime)
      .Field("m_iStartNumber", &UIRollerNumber::m_iStartNumber)
      .Property("IStartNumber", +[](UIRollerNumber& r) { return r.m_iStartNumber; }, +[](UIRollerNumber& r, int v) { r.m_iStartNumber = v; })
      .Method("SetInitShow", &UIRollerNumber::SetInitShow)
      .Params("num")
      .Method("ScrollToNumber", +[](UIRollerNumber& r, int num, float useTime, std::optional<float> speed) {
        // With no speed given the shorter call is used, which leaves the default to UIRollerNumber
        // instead of repeating its value here.
        if (speed)
          r.ScrollToNumber(num, useTime, *speed);
        else
          r.ScrollToNumber(num, useTime);
      })
      .Params("num", "useTime", "speed")
      .Method("WaitScrollToNumber", +[](UIRollerNumber& r, float wait, int num, float useTime, std::optional<float> speed) {
        if (speed)
          r.WaitScrollToNumber(wait, num, useTime, *speed);
        else
          r.WaitScrollToNumber(wait, num, useTime);
      })
      .Params("waitTime", "num", "useTime", "speed")
      .Method("ReInit", &UIRollerNumber::ReInit)
      .Method("TestRoller", &UIRollerNumber::TestRoller)
      .Method("Roller", &UIRollerNumber::Roller)
      .Params("distV");
  RegisterUiScreenBindings(state);
}

// The names given here also serve saved data: the codec of UIStorage writes a component's
// registered name and looks for the same name on loading, so after a rename older references find
// no match and load as null.
void RegisterUiComponents() {
  using engine::ComponentRegistry;
  RegisterSmallComponents();
  RegisterTextComponents();
  ComponentRegistry::Register<UIDragPanel>("UIDragPanel");
  ComponentRegistry::Register<UIFilterDCWidget>("UIFilterDCWidget")
      .Field("depth", &UIFilterDCWidget::depth)
      .Field("m_renderQLen", &UIFilterDCWidget::m_renderQLen)
      .Field("m_needBatch", &UIFilterDCWidget::m_needBatch)
      .Field("m_needClipChild", &UIFilterDCWidget::m_needClipChild);
  ComponentRegistry::Register<RichLabel>("RichLabel").Field("label", &RichLabel::label);
  ComponentRegistry::Register<UIItemRender>("UIItemRender").Field("root", &UIItemRender::root).Field("__index", &UIItemRender::__index);
  ComponentRegistry::Register<UIListView_DragScrollView>("UIListView_DragScrollView")
      .Field("scrollView", &UIListView_DragScrollView::scrollView);
  // The list's fields, for the list and the custom view derived from it.
  auto listViewFields = [](auto&& reg) -> decltype(auto) {
    // decltype(auto) passes on exactly what the last Field call returns, so the caller can go on
    // chaining, as the plain list does with isCol.
    return reg.Field("layout", &UIListView::layout)
        .Field("itemHeight", &UIListView::itemHeight)
        .Field("itemWidth", &UIListView::itemWidth)
        .Field("colMax", &UIListView::colMax)
        .Field("itemPrefab", &UIListView::itemPrefab)
        .Field("content", &UIListView::content);
  };
  // isCol is added for the plain list only. In Lua it is bound on UIListView, the base of the
  // custom view.
  listViewFields(ComponentRegistry::Register<UIListView>("UIListView")).Field("isCol", &UIListView::isCol);
  // The member pointers belong to UIListView and fit here because UICustomScrollView derives from
  // it. mScrollView is open to scripts but is not one of the shared fields.
  listViewFields(ComponentRegistry::Register<UICustomScrollView>("UICustomScrollView"));
  // childNodes is a field here but a read-only copy in Lua. The flags _isOpen and _isHide are
  // bound for scripts and left out of this list.
  ComponentRegistry::Register<UITreeNodeRender>("UITreeNodeRender")
      .Field("depth", &UITreeNodeRender::depth)
      .Field("parent", &UITreeNodeRender::parent)
      .Field("childContainer", &UITreeNodeRender::childContainer)
      .Field("key", &UITreeNodeRender::key)
      .Field("childNodes", &UITreeNodeRender::childNodes)
      .Field("isLeaf", &UITreeNodeRender::isLeaf);
  ComponentRegistry::Register<UITreeNodeLeafRender>("UITreeNodeLeafRender")
      .Field("selectObj", &UITreeNodeLeafRender::selectObj)
      .Field("label", &UITreeNodeLeafRender::label);
  // The leaf's two fields are named again for the trunk, while the Lua binding has them on the
  // leaf class alone. A field added to the leaf therefore has to be considered in both
  // registrations.
  ComponentRegistry::Register<UITreeNodeTrunkRender>("UITreeNodeTrunkRender")
      .Field("selectObj", &UITreeNodeTrunkRender::selectObj)
      .Field("label", &UITreeNodeTrunkRender::label)
      .Field("openTips", &UITreeNodeTrunkRender::openTips)
      .Field("closeTips", &UITreeNodeTrunkRender::closeTips);
  // The tree's fields, for the tree and the kind derived from it.
  auto treeViewFields = [](auto&& reg) {
    // Nothing is chained after these fields, so unlike listViewFields this lambda returns nothing.
    // A field added here is registered for both tree kinds at once; mScrollView is bound in Lua
    // but not listed.
    reg.Field("prefabTrunkNode", &UITreeView::prefabTrunkNode)
        .Field("prefabLeafNode", &UITreeView::prefabLeafNode)
        .Field("depthOffsetX", &UITreeView::depthOffsetX)
        .Field("vGap", &UITreeView::vGap)
        .Field("canSelectedTrunkNode", &UITreeView::canSelectedTrunkNode)
        .Field("isForceNotify", &UITreeView::isForceNotify)
        .Field("isCreateChildByOpen", &UITreeView::isCreateChildByOpen);
  };
  treeViewFields(ComponentRegistry::Register<UITreeView>("UITreeView"));
  ComponentRegistry::Register<UIDragRefresh>("UIDragRefresh").Field("dragMode", &UIDragRefresh::dragMode);
  // The roller's Lua binding has no fields, so its settings are listed here alone.
  ComponentRegistry::Register<UIListItemRoller>("UIListItemRoller")
      .Field("isScaleRoller", &UIListItemRoller::isScaleRoller)
      .Field("isRotateRoller", &UIListItemRoller::isRotateRoller)
      .Field("maxScale", &UIListItemRoller::maxScale)
      .Field("minScale", &UIListItemRoller::minScale)
      .Field("rotateAngle", &UIListItemRoller::rotateAngle)
      .Field("offset", &UIListItemRoller::offset);
  // m_currSpeed, m_startTime and m_iStartNumber are open to scripts but not listed, so they take
  // no value through this registration.
  ComponentRegistry::Register<UIRollerNumber>("UIRollerNumber")
      .Field("movement", &UIRollerNumber::movement)
      .Field("m_wrapContent", &UIRollerNumber::m_wrapContent)
      .Field("m_prefab", &UIRollerNumber::m_prefab)
      .Field("m_spriteName", &UIRollerNumber::m_spriteName)
      .Field("m_startNumber", &UIRollerNumber::m_startNumber)
      .Field("m_endNumber", &UIRollerNumber::m_endNumber)
      .Field("m_rollSpeed", &UIRollerNumber::m_rollSpeed)
      .Field("m_tweenSpeed", &UIRollerNumber::m_tweenSpeed);
  ComponentRegistry::Register<UIProgressiveListView>("UIProgressiveListView").Field("auto_destroy", &UIProgressiveListView::auto_destroy);
  // Registered under its own name with the same fields, because the codec of UIStorage finds a
  // component by its own registered name.
  treeViewFields(ComponentRegistry::Register<UITreeViewTrunkLeafSelect>("UITreeViewTrunkLeafSelect"));
  RegisterUiScreenComponents();
}
