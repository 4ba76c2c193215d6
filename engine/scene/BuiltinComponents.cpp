// Registration of the engine's own components, so scenes and templates can name them.
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIPopupList.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITweener.h"

namespace engine {

// Declared by hand rather than through a header, so a changed name or parameter list shows up only
// at link time.
void RegisterToolkitComponents();
void RegisterPhysicsComponents();
void RegisterRenderComponents();
void RegisterSkeletonComponents();

// Run once by the registry, on its first lookup by name or type. The registry marks the built-ins
// as done before calling this, so a lookup made from in here sees just what has been registered up
// to that point.
void RegisterBuiltinComponents() {
  // Order matters where two groups share a name or a type: the registry keeps the first entry for
  // a name and the first name for a type.
  RegisterToolkitComponents();
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterSkeletonComponents();
  // The string is the key that saved data uses and the member pointer is where the value lands, so
  // changing a string breaks existing data while renaming a member does not. depthTextureMode is
  // not listed, so it cannot be set by field name.
  ComponentRegistry::Register<Camera>("Camera")
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  ComponentRegistry::Register<UICamera>("UICamera").Field("eventReceiverMask", &UICamera::eventReceiverMask);
  ComponentRegistry::Register<UIRoot>("UIRoot")
      .Field("scalingStyle", &UIRoot::scalingStyle)
      .Field("manualWidth", &UIRoot::manualWidth)
      .Field("manualHeight", &UIRoot::manualHeight)
      .Field("minimumHeight", &UIRoot::minimumHeight)
      .Field("maximumHeight", &UIRoot::maximumHeight)
      .Field("fitWidth", &UIRoot::fitWidth)
      .Field("fitHeight", &UIRoot::fitHeight)
      .Field("adjustByDPI", &UIRoot::adjustByDPI);
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  // The value goes through SetValue rather than straight into a member, unlike the two plain
  // fields before it.
  ComponentRegistry::Register<UISlider>("UISlider")
      .Field("foregroundWidget", &UISlider::foregroundWidget)
      .Field("fullWidth", &UISlider::fullWidth)
      .Property<float>("value", [](const UISlider& b) { return b.value(); }, [](UISlider& b, float v) { b.SetValue(v); });
  ComponentRegistry::Register<UIPopupList>("UIPopupList").Field("items", &UIPopupList::items);
  ComponentRegistry::Register<TweenScale>("TweenScale")
      .Field("from", &TweenScale::from)
      .Field("to", &TweenScale::to)
      .Field("duration", &TweenScale::duration)
      .Field("delay", &TweenScale::delay)
      .Field("style", &TweenScale::style)
      .Field("method", &TweenScale::method)
      .Field("ignoreTimeScale", &TweenScale::ignoreTimeScale)
      .Field("tweenGroup", &TweenScale::tweenGroup);
}

}  // namespace engine
