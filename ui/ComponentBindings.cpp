/*
 * Exposes the interface components in two ways: to Lua scripts, and to the registry that templates
 * draw on. RegisterComponentBindings describes classes to one Lua state, with their properties,
 * methods and parameter names. RegisterSmallComponents names each component and the fields a
 * template can set. The two lists are independent, so a member can be in one, in both, or be
 * written directly in one and through a setter in the other. Small helpers convert between engine
 * references, raw pointers and script callbacks, so destroyed objects drop out of lists and a dead
 * script function is not called.
 */
#include "ui/ComponentBindings.h"

#include <memory>
#include <optional>

#include "engine/lua/ClassBinder.h"
#include "engine/lua/Lua.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventDelegateList.h"
#include "ui/AutoLoadImage.h"
#include "ui/AutoLoadMovieClip.h"
#include "ui/CommonPaintTexture.h"
#include "ui/ExampleDragDropSurface.h"
#include "ui/UIAtlasHelp.h"
#include "ui/UIAutoSetSceneSize.h"
#include "ui/UIAutoWidgetChildrenDepth.h"
#include "ui/UIButtonClickCD.h"
#include "ui/UIClickScale.h"
#include "ui/UIConfigLabel.h"
#include "ui/UIDepthSet.h"
#include "ui/UIEventBinder.h"
#include "ui/UIGridRight.h"
#include "ui/UIInputOnWeChat.h"
#include "ui/UIMask.h"
#include "ui/UIMovieClip.h"
#include "ui/UIMultiLanguage.h"
#include "ui/UIPagePart.h"
#include "ui/UIPanelDepthAllChild.h"
#include "ui/UIScrollViewAdv.h"
#include "ui/UIStorage.h"
#include "ui/UITabPanel.h"
#include "ui/UIToggleAdv.h"
#include "ui/UIToggleIDHelp.h"
#include "ui/UITweenGravity.h"

using engine::lua::CallbackParam;

namespace engine {
// Colours in templates, as the toolkit's registration reads and writes them.
void to_json(nlohmann::json& j, const Color& c);
// Both converters sit in Color's own namespace because nlohmann::json finds them by
// argument-dependent lookup, and they must be declared before a registration converts a Color.
void from_json(const nlohmann::json& j, Color& c);
}  // namespace engine

namespace {
using engine::lua::Class;
using engine::lua::LuaFunction;
using engine::lua::LuaTable;

// Turns references into raw pointers for a script and leaves out the empty ones. Positions can
// therefore differ from the native vector: {A, gone, B} is read as {A, B}, with B at the second
// place.
template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& v) {
  std::vector<T*> out;
  for (auto& r : v)
    if (r) out.push_back(r.get());
  return out;
}
// A script callback as a native one (none for nil).
std::function<void()> Callback(const std::optional<LuaFunction>& fn) {
  // Nil and an already dead function both give an empty std::function, so assigning either one
  // clears a callback property and its getter then reads false.
  if (!fn || !fn->IsAlive()) return nullptr;
  // Copies of the returned std::function share this one LuaFunction, which lives until the last
  // copy is dropped.
  auto kept = std::make_shared<LuaFunction>(*fn);
  return [kept] {
    // Checked again at call time, because the function can die between being stored and being
    // called.
    if (kept->IsAlive()) kept->Call();
  };
}
// The way back from script: order and length are kept, so entry i of the script's list becomes
// entry i of the native vector.
template <class T>
std::vector<engine::Ref<T>> Refs(const std::vector<T*>& v) {
  return {v.begin(), v.end()};
}
}  // namespace

// Each Params call names the arguments of the method registered just before it, so the two must
// stay together when lines are moved.
void RegisterComponentBindings(engine::lua::State& s) {
  // Writing selectedIndex runs SetSelectedIndex, while writing rootToggle, rootContent, tabButtons
  // or contents only replaces the stored references. onChange hands out a wrapper around the
  // panel's own delegate list, not a copy, so it has no setter. current is read-only as well.
  Class<UITabPanel, engine::Component>(s, "UITabPanel")
      .Method("Init", &UITabPanel::Init)
      .Property("selectedIndex", &UITabPanel::selectedIndex, &UITabPanel::SetSelectedIndex)
      .Property("rootToggle", +[](UITabPanel& p) { return p.rootToggle.get(); },
                +[](UITabPanel& p, engine::Transform* t) { p.rootToggle = t; })
      .Property("rootContent", +[](UITabPanel& p) { return p.rootContent.get(); },
                +[](UITabPanel& p, engine::Transform* t) { p.rootContent = t; })
      .Property("tabButtons", +[](UITabPanel& p) { return Live(p.tabButtons); },
                +[](UITabPanel& p, std::vector<engine::UIToggle*> v) { p.tabButtons = Refs(v); })
      .Property("contents", +[](UITabPanel& p) { return Live(p.contents); },
                +[](UITabPanel& p, std::vector<engine::GameObject*> v) { p.contents = Refs(v); })
      .Property("onChange", +[](UITabPanel& p) { return engine::EventDelegateList(&p, &p.onChange); })
      .Field("isInit", &UITabPanel::isInit)
      .StaticProperty("current", [] { return UITabPanel::current.get(); });
  // Bound without the Component base, since only static members are offered. Reading chatFaceAtlas
  // calls the native function, so a read can trigger a load while the atlas has not been found.
  Class<UIAtlasHelp>(s, "UIAtlasHelp")
      .StaticMethod("LoadAtlas", &UIAtlasHelp::LoadAtlas)
      .StaticMethod("SetItemIcon", &UIAtlasHelp::SetItemIcon)
      .Params("sprite", "iconName")
      .StaticProperty("chatFaceAtlas", [] { return UIAtlasHelp::chatFaceAtlas(); });
  // FillTableAttr is registered twice under one name, once with the object and once with the table
  // alone. The lambdas give each form its own signature.
  Class<UIStorage, engine::Component>(s, "UIStorage")
      .Method("GetObject", &UIStorage::GetObject)
      .Params("key")
      .Method("FillObjects", &UIStorage::FillObjects)
      .Params("table")
      .StaticMethod("FillTableAttr", +[](LuaTable t, engine::GameObject* go) { UIStorage::FillTableAttr(t, go); })
      .Params("table", "go")
      .StaticMethod("FillTableAttr", +[](LuaTable t) { UIStorage::FillTableAttr(t); })
      .Params("table")
      // Copies of the records.
      .Property("items", +[](UIStorage& st) {
        // Shared ownership lets a script keep a record after the component is gone. Changes a
        // script makes to a record stay in that copy and do not reach the component's list.
        std::vector<std::shared_ptr<UIStorage::UIStorageItem>> out;
        for (const auto& item : st.items) out.push_back(std::make_shared<UIStorage::UIStorageItem>(item));
        return out;
      });
  using Item = UIStorage::UIStorageItem;
  // key and typeName are writable on the record, but source is offered for reading only.
  Class<Item>(s, "UIStorage.UIStorageItem")
      .Field("key", &Item::key)
      .Field("typeName", &Item::typeName)
      .Property("source", +[](Item& i) { return i.source.get(); });
  Class<CommonPaintTexture, engine::Component>(s, "CommonPaintTexture")
      .Method("Show", +[](CommonPaintTexture& p, const std::string& url, int width, int height, int depth, int pivot,
                          std::optional<LuaFunction> fn) {
        // The pivot arrives as a plain integer and is cast without a range check, so the script
        // must pass a value of the Pivot enum. With no callback, Callback yields an empty
        // function, which equals Show's own default.
        p.Show(url, width, height, depth, static_cast<engine::UIWidget::Pivot>(pivot), Callback(fn));
      })
      .Params("url", "width", "height", "depth", "pivot", CallbackParam<void()>("tFnLoadEnd"))
      .Property("texture", +[](CommonPaintTexture& p) { return p.texture.get(); });
  // The frames themselves are not offered to scripts; they are a template field in
  // RegisterSmallComponents. totalTime and isPlaying are computed by the clip and cannot be
  // assigned.
  Class<UIMovieClip, engine::Component>(s, "UIMovieClip")
      .Field("framerate", &UIMovieClip::framerate)
      .Field("ignoreTimeScale", &UIMovieClip::ignoreTimeScale)
      .Field("loop", &UIMovieClip::loop)
      .Field("isSnap", &UIMovieClip::isSnap)
      .Property("totalTime", &UIMovieClip::totalTime)
      .Property("isPlaying", &UIMovieClip::isPlaying)
      .Method("Play", &UIMovieClip::Play)
      .Method("Pause", &UIMovieClip::Pause)
      .Method("ResetToBeginning", &UIMovieClip::ResetToBeginning);
  // The callback getters return whether a callback is set, not the function itself, because the
  // native side keeps only a wrapper. Play without an argument passes true for looping and does
  // not consult defaultLoop here. Assigning depth just stores the number; ApplyDepth is a separate
  // call. url and isLoop are read-only, so they change only through the component.
  Class<AutoLoadMovieClip, engine::Component>(s, "AutoLoadMovieClip")
      .Field("loadPath", &AutoLoadMovieClip::loadPath)
      .Field("autoPlay", &AutoLoadMovieClip::autoPlay)
      .Field("defaultLoop", &AutoLoadMovieClip::defaultLoop)
      .Field("depth", &AutoLoadMovieClip::depth)
      .Field("isAutoDestroy", &AutoLoadMovieClip::isAutoDestroy)
      .Property("url", +[](AutoLoadMovieClip& m) { return m.url; })
      .Property("movieClip", +[](AutoLoadMovieClip& m) { return m.movieClip.get(); })
      .Property("isPlaying", &AutoLoadMovieClip::isPlaying)
      .Property("isLoop", +[](AutoLoadMovieClip& m) { return m.isLoop; })
      .Property("fnPlayComplete", +[](AutoLoadMovieClip& m) { return static_cast<bool>(m.fnPlayComplete); },
                +[](AutoLoadMovieClip& m, std::optional<LuaFunction> f) { m.fnPlayComplete = Callback(f); })
      .Property("fnIOError", +[](AutoLoadMovieClip& m) { return static_cast<bool>(m.fnIOError); },
                +[](AutoLoadMovieClip& m, std::optional<LuaFunction> f) { m.fnIOError = Callback(f); })
      .Method("Load", &AutoLoadMovieClip::Load)
      .Params("url")
      .Method("Play", +[](AutoLoadMovieClip& m, std::optional<bool> isLoop) { m.Play(isLoop.value_or(true)); })
      .Params("isLoop")
      .Method("Stop", &AutoLoadMovieClip::Stop)
      .Method("ApplyDepth", &AutoLoadMovieClip::ApplyDepth)
      .Params("depth")
      .StaticMethod("Create", &AutoLoadMovieClip::Create)
      .Params("parent");
  // fnOnLoadComplete follows the same pattern as the clip's callbacks: a function or nil is
  // written, a boolean is read. Assigning loadPath only stores the text, whereas Load takes its
  // url as an argument.
  Class<AutoLoadImage, engine::Component>(s, "AutoLoadImage")
      .Field("loadPath", &AutoLoadImage::loadPath)
      .Field("pixelPerfect", &AutoLoadImage::pixelPerfect)
      .Property("url", +[](AutoLoadImage& m) { return m.url; })
      .Property("uiTexture", +[](AutoLoadImage& m) { return m.uiTexture.get(); })
      .Property("fnOnLoadComplete", +[](AutoLoadImage& m) { return static_cast<bool>(m.fnOnLoadComplete); },
                +[](AutoLoadImage& m, std::optional<LuaFunction> f) { m.fnOnLoadComplete = Callback(f); })
      .Method("Load", &AutoLoadImage::Load)
      .Params("url")
      .StaticMethod("Create", &AutoLoadImage::Create)
      .Params("parent");
  // Script writes go through SetAddDepth so that the widgets move along with the number; _addDepth
  // is not offered directly.
  Class<UIAutoWidgetChildrenDepth, engine::Component>(s, "UIAutoWidgetChildrenDepth")
      .Property("addDepth", &UIAutoWidgetChildrenDepth::addDepth, &UIAutoWidgetChildrenDepth::SetAddDepth);
}

// The quoted names are separate from the C++ members: a member can be renamed freely, but changing
// a string changes the name a template has to use.
void RegisterSmallComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UIButtonClickCD>("UIButtonClickCD").Field("cdTime", &UIButtonClickCD::cdTime);
  ComponentRegistry::Register<UIClickScale>("UIClickScale")
      .Field("pressScale", &UIClickScale::pressScale)
      .Field("duration", &UIClickScale::duration);
  ComponentRegistry::Register<UIEventBinder>("UIEventBinder").Field("clickList", &UIEventBinder::clickList);
  // Fields inherited from UIToggle are listed beside the class's own, as this entry spells out
  // what a template can set on this component.
  ComponentRegistry::Register<UIToggleAdv>("UIToggleAdv")
      .Field("group", &engine::UIToggle::group)
      .Field("activeSprite", &engine::UIToggle::activeSprite)
      .Field("startsActive", &engine::UIToggle::startsActive)
      .Field("instantTween", &engine::UIToggle::instantTween)
      .Field("optionCanBeNone", &engine::UIToggle::optionCanBeNone)
      .Field("label", &UIToggleAdv::label)
      .Field("normalColor", &UIToggleAdv::normalColor)
      .Field("selectedColor", &UIToggleAdv::selectedColor)
      .Field("normalUIWidget", &UIToggleAdv::normalUIWidget);
  ComponentRegistry::Register<UIToggleIDHelp>("UIToggleIDHelp").Field("targetTrans", &UIToggleIDHelp::targetTrans);
  ComponentRegistry::Register<UIPagePart>("UIPagePart")
      .Field("btnFirst", &UIPagePart::btnFirst)
      .Field("btnPrev", &UIPagePart::btnPrev)
      .Field("btnNext", &UIPagePart::btnNext)
      .Field("btnLast", &UIPagePart::btnLast)
      .Field("textLabel", &UIPagePart::textLabel);
  ComponentRegistry::Register<UIMultiLanguage>("UIMultiLanguage").Field("key", &UIMultiLanguage::key);
  ComponentRegistry::Register<UITweenGravity>("UITweenGravity")
      .Field("paths", &UITweenGravity::paths)
      .Field("useTs", &UITweenGravity::useTs)
      .Field("target", &UITweenGravity::target);
  ComponentRegistry::Register<UIDepthSet>("UIDepthSet").Field("depth", &UIDepthSet::depth).Field("uiPanel", &UIDepthSet::uiPanel);
  ComponentRegistry::Register<UIPanelDepthAllChild>("UIPanelDepthAllChild")
      .Field("container", &UIPanelDepthAllChild::container)
      .Field("depth", &UIPanelDepthAllChild::depth);
  // Only the two roots can come from a template. The button and content lists, the selection and
  // the change handlers are run-time state.
  ComponentRegistry::Register<UITabPanel>("UITabPanel")
      .Field("rootToggle", &UITabPanel::rootToggle)
      .Field("rootContent", &UITabPanel::rootContent);
  // All four fields belong to the UIScrollView base; no field of the derived class is listed.
  ComponentRegistry::Register<UIScrollViewAdv>("UIScrollViewAdv")
      .Field("movement", &engine::UIScrollView::movement)
      .Field("dragEffect", &engine::UIScrollView::dragEffect)
      .Field("restrictWithinPanel", &engine::UIScrollView::restrictWithinPanel)
      .Field("momentumAmount", &engine::UIScrollView::momentumAmount);
  ComponentRegistry::Register<UIMask>("UIMask").Field("uiTexture", &UIMask::uiTexture).Field("content", &UIMask::content);
  // The whole record list is registered as a single field, so the record type itself must be
  // convertible by the registry.
  ComponentRegistry::Register<UIStorage>("UIStorage").Field("items", &UIStorage::items);
  // Registered by name alone: the url, size, depth and pivot arrive with each Show call.
  ComponentRegistry::Register<CommonPaintTexture>("CommonPaintTexture");
  ComponentRegistry::Register<UIAutoSetSceneSize>("UIAutoSetSceneSize")
      .Field("stretch", &UIAutoSetSceneSize::stretch)
      .Field("padding", &UIAutoSetSceneSize::padding);
  // The template name is addDepth although the member is _addDepth, matching the property name
  // scripts use.
  ComponentRegistry::Register<UIAutoWidgetChildrenDepth>("UIAutoWidgetChildrenDepth")
      .Field("addDepth", &UIAutoWidgetChildrenDepth::_addDepth);
  ComponentRegistry::Register<UIConfigLabel>("UIConfigLabel")
      .Field("width", &engine::UIWidget::width)
      .Field("height", &engine::UIWidget::height)
      .Field("depth", &engine::UIWidget::depth)
      .Field("m_textId", &UIConfigLabel::m_textId);
  ComponentRegistry::Register<UIGridRight>("UIGridRight")
      .Field("arrangement", &engine::UIGrid::arrangement)
      .Field("cellWidth", &engine::UIGrid::cellWidth)
      .Field("cellHeight", &engine::UIGrid::cellHeight)
      .Field("maxPerLine", &engine::UIGrid::maxPerLine)
      .Field("hideInactive", &engine::UIGrid::hideInactive);
  ComponentRegistry::Register<ExampleDragDropSurface>("ExampleDragDropSurface")
      .Field("rotatePlacedObject", &ExampleDragDropSurface::rotatePlacedObject);
  ComponentRegistry::Register<UIInputOnWeChat>("UIInputOnWeChat");
  // Here frames is included, unlike in the script binding, so a template can supply the pictures
  // of the clip.
  ComponentRegistry::Register<UIMovieClip>("UIMovieClip")
      .Field("frames", &UIMovieClip::frames)
      .Field("framerate", &UIMovieClip::framerate)
      .Field("ignoreTimeScale", &UIMovieClip::ignoreTimeScale)
      .Field("loop", &UIMovieClip::loop)
      .Field("isSnap", &UIMovieClip::isSnap);
  // Only settings are listed. The url, the loaded clip and the callbacks are left out because they
  // arise at run time.
  ComponentRegistry::Register<AutoLoadMovieClip>("AutoLoadMovieClip")
      .Field("loadPath", &AutoLoadMovieClip::loadPath)
      .Field("autoPlay", &AutoLoadMovieClip::autoPlay)
      .Field("defaultLoop", &AutoLoadMovieClip::defaultLoop)
      .Field("depth", &AutoLoadMovieClip::depth)
      .Field("isAutoDestroy", &AutoLoadMovieClip::isAutoDestroy);
  ComponentRegistry::Register<AutoLoadImage>("AutoLoadImage")
      .Field("loadPath", &AutoLoadImage::loadPath)
      .Field("pixelPerfect", &AutoLoadImage::pixelPerfect);
}
