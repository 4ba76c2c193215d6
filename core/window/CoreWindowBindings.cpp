/*
 * Exposes the window classes, the two window stacks, the main view and the tips to Lua, and
 * registers the matching components and module classes by name. The two jobs have separate entry
 * points: one fills a Lua state, the other fills the component and module registries and needs no
 * state. Small lambdas sit between Lua and C++ where the argument types differ or where a script
 * may leave an argument out. The names given as strings are what scripts and data refer to, so
 * renaming a C++ member does not require changing them.
 */
#include "core/window/CoreWindowBindings.h"

#include <optional>

#include "core/base/TipCenter.h"
#include "core/module/ModuleManager.h"
#include "core/module/ScriptMembers.h"
#include "core/window/MainView.h"
#include "core/window/PopUpCenter.h"
#include "core/window/SystemGotTip.h"
#include "core/window/SystemPopTip.h"
#include "core/window/SystemTip.h"
#include "core/window/TopUpCenter.h"
#include "core/window/UITopWindow.h"
#include "core/window/UIWindow.h"
#include "core/window/ViewContainerType.h"
#include "engine/lua/ClassBinder.h"
#include "engine/lua/Multicast.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

using engine::GameObject;
using engine::lua::Class;
using engine::lua::LuaTable;

// Shared by both window classes so that their script members stay alike. W is resolved at compile
// time, so a member added here must exist under the same name in UIWindow and in UITopWindow, or
// the build fails.
template <class W>
void BindWindowMembers(Class<W, Module>& c) {
  // The first three are bound straight to the data members, while canDrag and depth go through a
  // getter and a setter: assigning depth in a script runs SetDepth and whatever that does besides
  // storing the number.
  c.Field("winPanel", &W::winPanel)
      .Field("winMask", &W::winMask)
      .Field("winId", &W::winId)
      .Property("canDrag", &W::canDrag, &W::SetCanDrag)
      .Property("depth", &W::depth, &W::SetDepth)
      .Method("RegisterCloseEvent", &W::RegisterCloseEvent)
      .Params("closeButton")
      .Method("ClickCloseButton", &W::ClickCloseButton)
      .Params("go")
      .Method("SetModel", &W::SetModel)
      .Params("value")
      .Method("OnPress", &W::OnPress)
      .Params("pressed");
}

// Both classes name Module as their base, which is why the module bindings have to be in the state
// beforehand.
void BindWindows(engine::lua::State& s) {
  Class<UIWindow, Module> window(s, "UIWindow");
  BindWindowMembers(window);
  Class<UITopWindow, Module> top(s, "UITopWindow");
  BindWindowMembers(top);
}

// The two stacks get nearly the same script interface. The confirmation dialog and the chat tips
// exist on PopUpCenter only; notCloseList and HideSomeTopWindow exist on TopUpCenter only.
void BindStacks(engine::lua::State& s) {
  // These numbers reach C++ as plain ints and are cast to UIConfirmTip_Type further down, so they
  // must equal the values of that enum. The compiler does not compare the two lists; a new type
  // has to be entered in both.
  engine::lua::Enum(s, "PopUpCenter.UIConfirmTip_Type",
                    {{"SINGLE_BTN_TEXT", 0}, {"DOUBLE_BTN_TEXT", 1}, {"DOUBLE_MULTI_CHECK", 2}, {"DOUBLE_MULTI_COST", 3}});
  using P = PopUpCenter;
  // A plus before a lambda turns it into an ordinary function pointer, which works only as long as
  // the lambda captures nothing. CloseAllWindowWithout takes an optional list of ids, and its Lua_
  // twin takes the raw Lua table.
  Class<P>(s, "PopUpCenter")
      .StaticField("maxId", &P::maxId)
      .StaticField("commonBundleKey", &P::commonBundleKey)
      .StaticField("windowBaseDepth", &P::windowBaseDepth)
      .StaticField("windowOffsetDepth", &P::windowOffsetDepth)
      .StaticField("autoDepth", &P::autoDepth)
      .StaticProperty("pRoot", [] { return P::pRoot.get(); })
      .StaticMethod("AddPopUp", +[](UIWindow* w, bool isModel, engine::lua::LuaValue data) {
        // The stack stores its show data as std::any, so the Lua value is converted first.
        P::AddPopUp(w, isModel, scriptmembers::AnyOf(data));
      })
      .Params("window", "isModel", "showData")
      .StaticMethod("RemovePopUp", &P::RemovePopUp)
      .Params("id")
      .StaticMethod("DisposeWindow", &P::DisposeWindow)
      .Params("window")
      .StaticMethod("CloseAllWindowWithout", +[](std::optional<std::vector<std::string>> ids) { P::CloseAllWindowWithout(ids); })
      .Params("ids")
      .StaticMethod("Lua_CloseAllWindowWithout", +[](LuaTable t) { P::Lua_CloseAllWindowWithout(t); })
      .Params("ids")
      .StaticMethod("GetWinByName", &P::GetWinByName)
      .Params("id")
      .StaticMethod("ContainsWin", &P::ContainsWin)
      .Params("id")
      .StaticMethod("DepthTopForWindow", &P::DepthTopForWindow)
      .Params("window")
      .StaticMethod("UpdateDepth", &P::UpdateDepth)
      .StaticMethod("NewId", &P::NewId)
      .StaticMethod("CompareFunc", &P::CompareFunc)
      .Params("a", "b")
      .StaticMethod("CreateCustomWin", +[](const std::string& viewName, const std::string& winType, std::optional<std::string> url) {
        // The url stays optional all the way down, so an omitted one arrives as an empty optional
        // and not as an empty string.
        return P::CreateCustomWin(viewName, winType, url);
      })
      .Params("viewName", "winType", "viewUrl")
      .StaticMethod("CreateLuaWindow", +[](const std::string& luaClass, const std::string& viewName, const std::string& url,
                                           std::optional<std::string> winType) {
        // Three arguments are enough: without winType the window is created as a "UIWindow", the
        // class this stack works with.
        return P::CreateLuaWindow(luaClass, viewName, url, winType.value_or("UIWindow"));
      })
      .Params("luaClass", "viewName", "viewUrl", "winType")
      .StaticMethod("ShowTipComfirmUI", +[](int type, const std::string& title, const std::string& text, int cost,
                                            const std::string& check, std::function<void(bool)> ok, std::function<void()> cancel) {
        // The cast does no range check, so scripts should pass the enum values bound above;
        // DOUBLE_BTN_TEXT, for instance, arrives as 1. The callbacks are moved on, since
        // PopUpCenter keeps them until the dialog is answered.
        P::ShowTipComfirmUI(static_cast<P::UIConfirmTip_Type>(type), title, text, cost, check, std::move(ok), std::move(cancel));
      })
      .Params("type", "title", "text", "costTypeID", "checkStr", "fnOk", "fnCancel")
      .StaticMethod("TipConfirmUIOkFunc", &P::TipConfirmUIOkFunc)
      .Params("value")
      .StaticMethod("TipConfirmUICancelFunc", &P::TipConfirmUICancelFunc)
      .StaticMethod("LuaChatTipUtilShowSysPopTip", &P::LuaChatTipUtilShowSysPopTip)
      .Params("content", "notAddChatChannel")
      .StaticMethod("LuaChatTipUtilShowPopTip", &P::LuaChatTipUtilShowPopTip)
      .Params("content", "notAddChatChannel")
      .StaticMethod("LuaChatTipUtilShowSysTip", &P::LuaChatTipUtilShowSysTip)
      .Params("content", "notAddChatChannel");

  using T = TopUpCenter;
  // Kept parallel to the block above, so a change to one stack's interface usually belongs in the
  // other as well. The depth function differs in name: DepthTopForTopWindow here,
  // DepthTopForWindow there.
  Class<T>(s, "TopUpCenter")
      .StaticField("maxId", &T::maxId)
      .StaticField("commonBundleKey", &T::commonBundleKey)
      .StaticField("windowBaseDepth", &T::windowBaseDepth)
      .StaticField("windowOffsetDepth", &T::windowOffsetDepth)
      .StaticField("autoDepth", &T::autoDepth)
      .StaticField("notCloseList", &T::notCloseList)
      .StaticProperty("pRoot", [] { return T::pRoot.get(); })
      .StaticMethod("AddTopUp", +[](UITopWindow* w, bool isModel, engine::lua::LuaValue data) {
        // Takes a UITopWindow, not a UIWindow, so the windows of the two stacks are not
        // interchangeable.
        T::AddTopUp(w, isModel, scriptmembers::AnyOf(data));
      })
      .Params("window", "isModel", "showData")
      .StaticMethod("RemoveTopUp", &T::RemoveTopUp)
      .Params("id")
      .StaticMethod("DisposeWindow", &T::DisposeWindow)
      .Params("window")
      .StaticMethod("CloseAllWindowWithout", +[](std::optional<std::vector<std::string>> ids) { T::CloseAllWindowWithout(ids); })
      .Params("ids")
      .StaticMethod("Lua_CloseAllWindowWithout", +[](LuaTable t) { T::Lua_CloseAllWindowWithout(t); })
      .Params("ids")
      .StaticMethod("GetWinByName", &T::GetWinByName)
      .Params("id")
      .StaticMethod("ContainsWin", &T::ContainsWin)
      .Params("id")
      .StaticMethod("DepthTopForTopWindow", &T::DepthTopForTopWindow)
      .Params("window")
      .StaticMethod("UpdateDepth", &T::UpdateDepth)
      .StaticMethod("NewId", &T::NewId)
      .StaticMethod("CompareFunc", &T::CompareFunc)
      .Params("a", "b")
      .StaticMethod("CreateCustomWin", +[](const std::string& viewName, const std::string& winType, std::optional<std::string> url) {
        return T::CreateCustomWin(viewName, winType, url);
      })
      .Params("viewName", "winType", "viewUrl")
      .StaticMethod("CreateLuaWindow", +[](const std::string& luaClass, const std::string& viewName, const std::string& url,
                                           std::optional<std::string> winType) {
        // The default differs from the one in PopUpCenter: an omitted winType means "UITopWindow"
        // here.
        return T::CreateLuaWindow(luaClass, viewName, url, winType.value_or("UITopWindow"));
      })
      .Params("luaClass", "viewName", "viewUrl", "winType")
      .StaticMethod("HideSomeTopWindow", &T::HideSomeTopWindow);
}

void BindMainView(engine::lua::State& s) {
  // Only getters are given, so scripts read the container names from the C++ constants instead of
  // repeating the strings.
  Class<ViewContainerType>(s, "ViewContainerType")
      .StaticProperty("UIBaseView", [] { return ViewContainerType::UIBaseView; })
      .StaticProperty("UIBaseView2", [] { return ViewContainerType::UIBaseView2; })
      .StaticProperty("UIPopupView", [] { return ViewContainerType::UIPopupView; })
      .StaticProperty("UITopView", [] { return ViewContainerType::UITopView; })
      .StaticProperty("UIStoryTopView", [] { return ViewContainerType::UIStoryTopView; })
      .StaticProperty("SceneView", [] { return ViewContainerType::SceneView; });
  using V = MainView;
  // The ins getter reads the static at each access, so a script that asks again after the main
  // view is gone gets null instead of an old object. SetUIMountNodesStatus is the call that
  // changes gameNodes and uiNeedShow together and also moves the containers to the fitting layer.
  Class<V, BehaviourMediator>(s, "MainView")
      .StaticProperty("ins", [] { return V::ins; })
      .Field("gameNodes", &V::gameNodes, true)
      .Field("uiNeedShow", &V::uiNeedShow, true)
      .Property("containerBase", +[](V& v) { return v.containerBase.get(); })
      .Method("GetViewContainer", &V::GetViewContainer)
      .Params("name")
      .Method("SetUINodes", &V::SetUINodes)
      .Params("obj", "viewContainerType")
      .Method("SetUIMountNodesStatus", &V::SetUIMountNodesStatus)
      .Params("nodes", "needShow")
      .Method("CloseAllChildWindow_UIMountNodes", &V::CloseAllChildWindow_UIMountNodes)
      .Params("nodes")
      .Method("CloseAllChildWindow", &V::CloseAllChildWindow)
      .Params("container")
      .Method("CloseAllPopWindow", &V::CloseAllPopWindow)
      .Method("HideAllPopWindow_Except_TaskPopUI", &V::HideAllPopWindow_Except_TaskPopUI)
      .Method("RecoverAllPopWindow", &V::RecoverAllPopWindow)
      .Method("HideAllPopWindow_Except_ControlUI", &V::HideAllPopWindow_Except_ControlUI)
      .Params("isOpen")
      .Method("CheckUIIsShow", &V::CheckUIIsShow)
      .Params("uiName")
      .Method("SetGuideWindowActive", &V::SetGuideWindowActive)
      .Params("isActive")
      .Method("SuccessivelyToCloseTopOrPopModule", &V::SuccessivelyToCloseTopOrPopModule);
}

void BindTips(engine::lua::State& s) {
  Class<TipCenter>(s, "TipCenter")
      .StaticMethod("ShowSysTip", &TipCenter::ShowSysTip)
      .Params("content")
      .StaticMethod("ShowSysPopTip", &TipCenter::ShowSysPopTip)
      .Params("content")
      .StaticMethod("ShowPopTip", +[](const std::string& content, std::optional<bool> canRepeat) {
        // A script that passes only the content gets canRepeat as false.
        TipCenter::ShowPopTip(content, canRepeat.value_or(false));
      })
      .Params("content", "canRepeat")
      .StaticMethod("ClearSystemTip", &TipCenter::ClearSystemTip);
  // The bases differ: SystemTip is bound as a plain Module, while the two classes after it build
  // on UITopWindow and take over its script members.
  Class<SystemTip, Module>(s, "SystemTip").Field("m_tipLifeTime", &SystemTip::m_tipLifeTime, true);
  Class<SystemPopTip, UITopWindow>(s, "SystemPopTip");
  Class<SystemGotTip, UITopWindow>(s, "SystemGotTip");
}

}  // namespace

// BindWindows comes first because BindTips names UITopWindow as a base class, and that class
// should be known to the state by then.
void RegisterCoreWindowBindings(engine::lua::State& state) {
  BindWindows(state);
  BindStacks(state);
  BindMainView(state);
  BindTips(state);
}

// Two registries are filled under the same names: the first for creating components, the second
// for module classes. The two item classes are parts of a tip and not modules, so they appear in
// the first only.
void RegisterCoreWindowComponents() {
  using engine::ComponentRegistry;
  // The registered field is the stored _canDrag itself, whereas scripts use the canDrag property
  // with its setter.
  ComponentRegistry::Register<UIWindow>("UIWindow").Field("_canDrag", &UIWindow::_canDrag);
  ComponentRegistry::Register<UITopWindow>("UITopWindow").Field("_canDrag", &UITopWindow::_canDrag);
  ComponentRegistry::Register<SystemTip>("SystemTip");
  ComponentRegistry::Register<SystemTipItem>("SystemTipItem").Field("richLabel", &SystemTipItem::richLabel);
  ComponentRegistry::Register<SystemPopTip>("SystemPopTip");
  ComponentRegistry::Register<SystemGotTip>("SystemGotTip");
  // The strings are the keys under which these members are filled, so a renamed member must keep
  // its string.
  ComponentRegistry::Register<SystemGotTipItem>("SystemGotTipItem")
      .Field("richLabel", &SystemGotTipItem::richLabel)
      .Field("selfWidget", &SystemGotTipItem::selfWidget)
      .Field("uiSprite", &SystemGotTipItem::uiSprite)
      .Field("_maxAlpha", &SystemGotTipItem::_maxAlpha);
  // A new native window class needs a line here in addition to its component registration above.
  ModuleManager::RegisterModuleClass<UIWindow>("UIWindow");
  ModuleManager::RegisterModuleClass<UITopWindow>("UITopWindow");
  ModuleManager::RegisterModuleClass<SystemTip>("SystemTip");
  ModuleManager::RegisterModuleClass<SystemPopTip>("SystemPopTip");
  ModuleManager::RegisterModuleClass<SystemGotTip>("SystemGotTip");
}
