/*
 * Makes screen-fitting helpers, drag managers and a cycling list view usable from Lua, and makes
 * the components among them known to the component registry. The two halves are separate: one
 * function binds classes to the Lua state it is given, the other records names and fields in the
 * registry and needs no state. Most bindings forward straight to member pointers. Small lambdas
 * step in where a script table or a list of objects has to be converted, and those conversions
 * copy, so scripts work on copies of the component's lists.
 */
#include "ui/UiScreenBindings.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/lua/ClassBinder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Rect.h"
#include "engine/ui/UIRoot.h"
#include "ui/CircleDragManager.h"
#include "ui/DragManager.h"
#include "ui/UIAnchorAutoUpdate.h"
#include "ui/UIDragPanel.h"
#include "ui/UIMatchUtil.h"
#include "ui/UIMatchUtil_Kivo.h"
#include "ui/UISafeArea.h"
#include "ui/UITools.h"
#include "ui/lists/UIProgressiveCycleListView.h"

namespace {
using engine::GameObject;
using engine::lua::Class;
using engine::lua::LuaTable;

// Element k of a script list of floats (none: empty).
std::vector<float> Floats(const LuaTable& t, int k) {
  // A null table must be caught before Get is called on it; callers then receive an empty list.
  if (!t) return {};
  // The optional lets a missing list end up as an empty vector. With k = 1, a table {{0.8, 1.0}}
  // gives {0.8, 1.0}, and an empty table gives {}.
  auto list = t.Get<std::optional<std::vector<float>>>(k);
  return list.value_or(std::vector<float>{});
}
}  // namespace

// The quoted names are what scripts write, so renaming a C++ member is harmless while changing its
// string breaks scripts. Each Params call names the arguments of the constructor or method just
// before it and has to stay directly behind it.
void RegisterUiScreenBindings(engine::lua::State& state) {
  Class<engine::Rect>(state, "Rect")
      .Constructor<float, float, float, float>()
      .Params("x", "y", "width", "height")
      .Field("x", &engine::Rect::x)
      .Field("y", &engine::Rect::y)
      .Field("width", &engine::Rect::width)
      .Field("height", &engine::Rect::height);
  // The interface root as GetSafeRect takes it.
  Class<engine::UIRoot, engine::Component>(state, "UIRoot")
      .Property("activeHeight", &engine::UIRoot::activeHeight)
      .Property("pixelSizeAdjustment", &engine::UIRoot::pixelSizeAdjustment);
  // The unary plus turns each captureless lambda into a plain function pointer. Properties given
  // one accessor have a getter only, so scripts can assign just screen_height, which goes through
  // its setter function, and s_areaSize, which is written directly.
  Class<UITools>(state, "UITools")
      .StaticProperty("screen_height", +[] { return UITools::screen_height(); }, +[](int v) { UITools::set_screen_height(v); })
      .StaticProperty("s_areaSize", +[] { return UITools::s_areaSize; }, +[](float v) { UITools::s_areaSize = v; })
      .StaticProperty("safeRectOffsetXStr", +[] { return std::string(UITools::safeRectOffsetXStr); })
      .StaticProperty("safeRectOffsetYStr", +[] { return std::string(UITools::safeRectOffsetYStr); })
      .StaticProperty("safeYParam", +[] { return UITools::safeYParam(); })
      .StaticMethod("GetIPhoneArea", &UITools::GetIPhoneArea)
      .StaticMethod("GetSafeRect", &UITools::GetSafeRect)
      .Params("root", "fullWidth")
      .StaticMethod("GetSaferRectXY", &UITools::GetSaferRectXY);
  Class<UISafeArea, engine::Component>(state, "UISafeArea")
      .Method("UpdateArea", &UISafeArea::UpdateArea)
      .Method("FoceUpdate", &UISafeArea::FoceUpdate)
      .StaticMethod("UpdateAll", &UISafeArea::UpdateAll);

  using C = CircleDragManager;
  // InitCircleDragManagerData expects the scales nested as the first element of its table, for
  // example {{0.8, 1.0}}, not as a flat list.
  Class<C, engine::Component>(state, "CircleDragManager")
      .Method("InitCircleDragManagerData", +[](C& m, LuaTable t) { m.InitCircleDragManagerData(Floats(t, 1)); })
      .Params("scales")
      .Method("InitCircleDragManager", +[](C& m, std::vector<GameObject*> items, int selectIndex) {
        // The vector belongs to this call and is gone when it returns, so the manager has to copy
        // whatever it wants to keep.
        m.InitCircleDragManager(items, selectIndex);
      })
      .Params("items", "selectIndex")
      .Method("DragSelectIndex", &C::DragSelectIndex)
      .Params("selectIndex")
      .Method("DragLeft", &C::DragLeft)
      .Method("DragRight", &C::DragRight)
      .Method("OnClearCircleDragManagerData", &C::OnClearCircleDragManagerData)
      .Property("CurSelectIndex", &C::CurSelectIndex, &C::SetCurSelectIndex)
      .Property("CurSelectNextIndex", &C::CurSelectNextIndex, &C::SetCurSelectNextIndex);
  using D = DragManager;
  // Same table layout as for CircleDragManager, plus a panel object in slot 3. Slot 2 is not read
  // here.
  Class<D, engine::Component>(state, "DragManager")
      .Method("InitDragManagerData", +[](D& m, LuaTable t) {
        // Without a table the panel is null and the scales are empty, yet the init call is still
        // made.
        GameObject* panel = t ? t.Get<GameObject*>(3) : nullptr;
        m.InitDragManagerData(Floats(t, 1), panel);
      })
      .Params("scales")
      .Method("InitDragManager", +[](D& m, std::vector<GameObject*> items, int selectIndex) { m.InitDragManager(items, selectIndex); })
      .Params("items", "selectIndex")
      .Method("DragSelectIndex", &D::DragSelectIndex)
      .Params("selectIndex")
      .Method("OnClearDragManagerData", &D::OnClearDragManagerData)
      .Property("CurSelectIndex", &D::CurSelectIndex, &D::SetCurSelectIndex)
      .Property("CurSelectNextIndex", &D::CurSelectNextIndex, &D::SetCurSelectNextIndex);

  using L = UIProgressiveCycleListView;
  Class<L, engine::Component>(state, "UIProgressiveCycleListView")
      .Property("modelObjLists", +[](L& l) {
        // A new vector is built on every read, so a script that changes the returned list must
        // assign it back to affect the component.
        std::vector<GameObject*> out;
        for (auto& o : l.modelObjLists) out.push_back(o.get());
        return out;
      }, +[](L& l, std::vector<GameObject*> v) {
        // Assignment replaces the whole list. Null entries are stored too, so positions and length
        // match what was passed in.
        l.modelObjLists.clear();
        for (GameObject* o : v) l.modelObjLists.emplace_back(o);
      })
      .Property("cacheLists", +[](L& l) {
        // Copied out in the same way as modelObjLists.
        std::vector<GameObject*> out;
        for (auto& o : l.cacheLists) out.push_back(o.get());
        return out;
      }, +[](L& l, std::vector<GameObject*> v) {
        l.cacheLists.clear();
        for (GameObject* o : v) l.cacheLists.emplace_back(o);
      })
      .Property("changePos", +[](L& l) {
        // Each point gets its own heap copy, which stays valid when changePos is cleared or grows.
        // Writing to such a point does not alter the stored one.
        std::vector<std::shared_ptr<engine::Vector2>> out;
        for (const engine::Vector2& v : l.changePos) out.push_back(std::make_shared<engine::Vector2>(v));
        return out;
      }, +[](L& l, std::optional<LuaTable> t) {
        // Clearing comes before the nil check, so assigning nil empties the list.
        l.changePos.clear();
        if (!t) return;
        // Lua lists start at 1, hence the inclusive upper bound. Entries that yield no Vector2 are
        // skipped and later ones close up: of three entries with an unusable second, the first and
        // third land at indexes 0 and 1.
        for (int i = 1; i <= t->Length(); ++i)
          if (engine::Vector2* v = t->Get<engine::Vector2*>(i)) l.changePos.push_back(*v);
      })
      .Field("direction", &L::direction)
      .Field("preLoadSize", &L::preLoadSize)
      .Field("auto_destroy", &L::auto_destroy)
      .Property("Count", &L::Count)
      .Property("height", &L::height)
      .Property("width", &L::width)
      .Method("InitData", &L::InitData)
      .Params("t")
      .Method("Init", &L::Init)
      .Params("max")
      .Method("SetToDirectionInfo", &L::SetToDirectionInfo)
      .Params("isFront")
      .Method("AddChatItemToLast", &L::AddChatItemToLast)
      .Params("info", "type")
      .Method("CreateOneItem", &L::CreateOneItem)
      .Params("index")
      .Method("addObjToLast", &L::addObjToLast)
      .Params("obj")
      .Method("SetObjToLast", &L::SetObjToLast)
      .Params("obj")
      .Method("ClearAll", &L::ClearAll)
      .Method("SetMaxCount", &L::SetMaxCount)
      .Params("count")
      .Method("SetMaxStartIndex", &L::SetMaxStartIndex)
      .Params("index");
}

// UIMatchUtil, UIMatchUtil_Kivo, UIAnchorAutoUpdate and UIDragPanel are registered here but get no
// class binding in RegisterUiScreenBindings.
void RegisterUiScreenComponents() {
  using engine::ComponentRegistry;
  // These fields are reachable through the registry only; the Lua binding of this class offers
  // just its update methods.
  ComponentRegistry::Register<UISafeArea>("UISafeArea")
      .Field("widget", &UISafeArea::widget)
      .Field("root", &UISafeArea::root)
      .Field("foceUpdate", &UISafeArea::foceUpdate);
  ComponentRegistry::Register<UIMatchUtil>("UIMatchUtil")
      .Field("uiCamera", &UIMatchUtil::uiCamera)
      .Field("width", &UIMatchUtil::width)
      .Field("height", &UIMatchUtil::height)
      .Field("baseHeightThreshold", &UIMatchUtil::baseHeightThreshold)
      .Field("mask", &UIMatchUtil::mask)
      .Field("leftMask", &UIMatchUtil::leftMask)
      .Field("rightMask", &UIMatchUtil::rightMask);
  ComponentRegistry::Register<UIMatchUtil_Kivo>("UIMatchUtil_Kivo");
  ComponentRegistry::Register<UIAnchorAutoUpdate>("UIAnchorAutoUpdate")
      .Field("rect", &UIAnchorAutoUpdate::rect)
      .Field("updateDelayCount", &UIAnchorAutoUpdate::updateDelayCount)
      .Field("defaultUpdateAnchorsFrame", &UIAnchorAutoUpdate::defaultUpdateAnchorsFrame);
  // Only the drag object and tuning values are registered. Scales and items arrive at run time
  // through the two Init methods.
  ComponentRegistry::Register<CircleDragManager>("CircleDragManager")
      .Field("GoDrag", &CircleDragManager::GoDrag)
      .Field("changeNextPosTime", &CircleDragManager::changeNextPosTime)
      .Field("slidingDistanve", &CircleDragManager::slidingDistanve);
  // The registry reaches dragPanel directly, whereas a script passes its panel in slot 3 of the
  // InitDragManagerData table.
  ComponentRegistry::Register<DragManager>("DragManager")
      .Field("GoDrag", &DragManager::GoDrag)
      .Field("dragPanel", &DragManager::dragPanel)
      .Field("changeNextPosTime", &DragManager::changeNextPosTime)
      .Field("slidingSpeedDistance", &DragManager::slidingSpeedDistance)
      .Field("extraSpeed", &DragManager::extraSpeed)
      .Field("normalSpeed", &DragManager::normalSpeed);
  ComponentRegistry::Register<UIDragPanel>("UIDragPanel").Field("contentTrans", &UIDragPanel::contentTrans);
  // The same six members are also exposed to Lua under the same names, there with conversions for
  // the three lists. Renaming one or changing its type means updating both places.
  ComponentRegistry::Register<UIProgressiveCycleListView>("UIProgressiveCycleListView")
      .Field("modelObjLists", &UIProgressiveCycleListView::modelObjLists)
      .Field("cacheLists", &UIProgressiveCycleListView::cacheLists)
      .Field("changePos", &UIProgressiveCycleListView::changePos)
      .Field("direction", &UIProgressiveCycleListView::direction)
      .Field("preLoadSize", &UIProgressiveCycleListView::preLoadSize)
      .Field("auto_destroy", &UIProgressiveCycleListView::auto_destroy);
}
