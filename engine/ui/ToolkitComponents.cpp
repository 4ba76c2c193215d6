// Registration of the toolkit's components, so scenes and templates can name them.
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/BitmapFontField.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWrapContent.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIButtonColor.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UISpriteAnimation.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIToggle.h"

namespace engine {

// The JSON library finds these conversions by argument-dependent lookup, so they must stay in the
// namespace of the types they convert. Alpha is written even when it is 1.
void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }
void from_json(const nlohmann::json& j, Color& c) {
  // The size is checked before any element is read. Three numbers mean an opaque colour: [1, 0, 0]
  // gets alpha 1.
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw std::runtime_error("expected a Color as an array of 3 or 4 numbers");
  c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}
void to_json(nlohmann::json& j, const UIAtlas::Sprite& s) {
  j = {{"name", s.name}, {"x", s.x}, {"y", s.y}, {"width", s.width}, {"height", s.height}};
}
// Missing keys fall back to an empty name or 0, so a partial entry is accepted. A value that is no
// object, or a key holding the wrong type, still makes the JSON library throw.
void from_json(const nlohmann::json& j, UIAtlas::Sprite& s) {
  s.name = j.value("name", std::string());
  s.x = j.value("x", 0);
  s.y = j.value("y", 0);
  s.width = j.value("width", 0);
  s.height = j.value("height", 0);
}

namespace {
// Registers T with the five fields shared by widgets and returns the builder, so the caller can
// chain T's own fields. T must be UIWidget or derive from it, because the fields are pointers to
// UIWidget members.
template <class T>
ComponentRegistry::Builder<T> Widget(const std::string& name) {
  auto b = ComponentRegistry::Register<T>(name);
  b.Field("width", &UIWidget::width)
      .Field("height", &UIWidget::height)
      .Field("depth", &UIWidget::depth)
      .Field("pivot", &UIWidget::pivot)
      .Field("color", &UIWidget::color);
  return b;
}

// Adds the timing fields shared by the tweens. It takes an existing builder by reference because
// from and to have a type of their own in each tween and are registered by the caller.
template <class T>
void Tweener(ComponentRegistry::Builder<T>& b) {
  b.Field("duration", &UITweener::duration)
      .Field("delay", &UITweener::delay)
      .Field("style", &UITweener::style)
      .Field("method", &UITweener::method)
      .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
      .Field("timeScale", &UITweener::timeScale)
      .Field("tweenGroup", &UITweener::tweenGroup);
}
}  // namespace

// Defined in TextComponents.cpp and declared here by hand, so both signatures must be kept the
// same.
void RegisterTextComponents();

// Field binds a name straight to a data member, while Property goes through a getter and a setter.
// The quoted names are what scenes and templates use, so a C++ member can be renamed freely as
// long as its string stays the same.
void RegisterToolkitComponents() {
  RegisterTextComponents();
  Widget<UIWidget>("UIWidget");
  // Text, font, size, overflow and spacing go through the label's setters, while the other entries
  // are plain members. The font getter casts const away only to match the property's pointer type.
  // The overflow number is cast to the enum without a range check, so data must hold a valid
  // Overflow value.
  Widget<UILabel>("UILabel")
      .Field("mMulLanguage", &UILabel::mMulLanguage)
      .Field("supportEncoding", &UILabel::supportEncoding)
      .Field("mIsMarkTheEndOfWord", &UILabel::mIsMarkTheEndOfWord)
      .Field("useSymbols", &UILabel::useSymbols)
      .Field("maxLineCount", &UILabel::maxLineCount)
      .Property<BitmapFontPtr>("bitmapFont", [](const UILabel& l) { return std::const_pointer_cast<BitmapFont>(l.bitmapFont()); },
                               [](UILabel& l, BitmapFontPtr f) { l.SetBitmapFont(std::move(f)); })
      .Property<int>("fontSize", [](const UILabel& l) { return l.fontSize(); }, [](UILabel& l, int v) { l.SetFontSize(v); })
      .Property<int>("overflowMethod", [](const UILabel& l) { return static_cast<int>(l.overflowMethod()); },
                     [](UILabel& l, int v) { l.SetOverflowMethod(static_cast<UILabel::Overflow>(v)); })
      .Property<int>("spacingX", [](const UILabel& l) { return l.spacingX(); }, [](UILabel& l, int v) { l.SetSpacingX(v); })
      .Property<int>("spacingY", [](const UILabel& l) { return l.spacingY(); }, [](UILabel& l, int v) { l.SetSpacingY(v); })
      .Property<std::string>("text", [](const UILabel& l) { return l.text(); },
                             [](UILabel& l, std::string v) { l.SetText(v); });
  // The sprite's own entries are bound directly, so assigning one runs no setter.
  Widget<UISprite>("UISprite")
      .Field("atlas", &UISprite::atlas)
      .Field("spriteName", &UISprite::spriteName)
      .Field("type", &UISprite::type);
  // Registered without Widget, so a panel has no width, height, pivot or color entry here and
  // lists its own depth.
  ComponentRegistry::Register<UIPanel>("UIPanel")
      .Field("depth", &UIPanel::depth)
      .Field("renderQueue", &UIPanel::renderQueue)
      .Field("startingRenderQueue", &UIPanel::startingRenderQueue)
      .Field("alpha", &UIPanel::alpha);
  ComponentRegistry::Register<UIWrapContent>("UIWrapContent").Field("itemSize", &UIWrapContent::itemSize);
  ComponentRegistry::Register<UIScrollView>("UIScrollView")
      .Field("movement", &UIScrollView::movement)
      .Field("dragEffect", &UIScrollView::dragEffect)
      .Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
      .Field("constrainOnDrag", &UIScrollView::constrainOnDrag)
      .Field("disableDragIfFits", &UIScrollView::disableDragIfFits)
      .Field("smoothDragStart", &UIScrollView::smoothDragStart)
      .Field("iOSDragEmulation", &UIScrollView::iOSDragEmulation)
      .Field("momentumAmount", &UIScrollView::momentumAmount)
      .Field("horizontalScrollBar", &UIScrollView::horizontalScrollBar)
      .Field("verticalScrollBar", &UIScrollView::verticalScrollBar)
      .Field("autoScrollSize", &UIScrollView::autoScrollSize);
  ComponentRegistry::Register<UIDragScrollView>("UIDragScrollView").Field("scrollView", &UIDragScrollView::scrollView);
  // Here value is a plain member, unlike the value of UIProgressBar below, which is set through
  // SetValue.
  ComponentRegistry::Register<UIScrollBar>("UIScrollBar").Field("value", &UIScrollBar::value).Field("barSize", &UIScrollBar::barSize);
  // The target and callback are not registered; they are given in code. Begin overwrites strength,
  // with 8 unless told otherwise, so a strength from data lasts until Begin is called on that
  // object.
  ComponentRegistry::Register<SpringPanel>("SpringPanel").Field("strength", &SpringPanel::strength);
  // Sprite entries use the conversions above, so one without a size gets width and height 0.
  ComponentRegistry::Register<UIAtlas>("UIAtlas")
      .Field("spriteList", &UIAtlas::spriteList)
      .Field("textureWidth", &UIAtlas::textureWidth)
      .Field("textureHeight", &UIAtlas::textureHeight);
  // No fields are bound, so data can name this component but sets nothing on it here.
  ComponentRegistry::Register<UIButton>("UIButton");
  ComponentRegistry::Register<Text>("Text").Field("text", &Text::text).Field("fontSize", &Text::fontSize);
  // Click does nothing while method is empty, so data must set it for the button to work; target
  // may be left out, and the button's own object then receives the message.
  ComponentRegistry::Register<Button>("Button").Field("target", &Button::target).Field("method", &Button::method);
  // Setting value runs SetValue rather than writing a member, so any work the bar does on a change
  // is kept.
  ComponentRegistry::Register<UIProgressBar>("UIProgressBar")
      .Field("foregroundWidget", &UIProgressBar::foregroundWidget)
      .Field("fullWidth", &UIProgressBar::fullWidth)
      .Property<float>("value", [](const UIProgressBar& b) { return b.value(); }, [](UIProgressBar& b, float v) { b.SetValue(v); });
  ComponentRegistry::Register<UIEventListener>("UIEventListener")
      .Field("m_soundUrl", &UIEventListener::m_soundUrl)
      .Field("m_cdTime", &UIEventListener::m_cdTime);
  // The builder needs a name because Tweener takes a non-const reference, which cannot bind to a
  // temporary. The same holds for the rotation and alpha tweens below.
  auto pos = ComponentRegistry::Register<TweenPosition>("TweenPosition");
  pos.Field("from", &TweenPosition::from).Field("to", &TweenPosition::to);
  Tweener(pos);
  auto rot = ComponentRegistry::Register<TweenRotation>("TweenRotation");
  rot.Field("from", &TweenRotation::from).Field("to", &TweenRotation::to);
  Tweener(rot);
  auto alpha = ComponentRegistry::Register<TweenAlpha>("TweenAlpha");
  alpha.Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
  Tweener(alpha);
  // Only the five shared widget fields are bound; the texture itself is not among them.
  Widget<UITexture>("UITexture");
  ComponentRegistry::Register<UIButtonColor>("UIButtonColor");
  ComponentRegistry::Register<UIToggle>("UIToggle")
      .Field("group", &UIToggle::group)
      .Field("activeSprite", &UIToggle::activeSprite)
      .Field("startsActive", &UIToggle::startsActive)
      .Field("instantTween", &UIToggle::instantTween)
      .Field("optionCanBeNone", &UIToggle::optionCanBeNone);
  ComponentRegistry::Register<UIGrid>("UIGrid")
      .Field("arrangement", &UIGrid::arrangement)
      .Field("cellWidth", &UIGrid::cellWidth)
      .Field("cellHeight", &UIGrid::cellHeight)
      .Field("maxPerLine", &UIGrid::maxPerLine)
      .Field("hideInactive", &UIGrid::hideInactive);
  // The name prefix goes through SetNamePrefix, while speed, loop and snap are written directly.
  ComponentRegistry::Register<UISpriteAnimation>("UISpriteAnimation")
      .Field("framesPerSecond", &UISpriteAnimation::framesPerSecond)
      .Field("loop", &UISpriteAnimation::loop)
      .Field("snap", &UISpriteAnimation::snap)
      .Property<std::string>("namePrefix", [](const UISpriteAnimation& a) { return a.namePrefix(); },
                             [](UISpriteAnimation& a, std::string v) { a.SetNamePrefix(v); });
}

}  // namespace engine
