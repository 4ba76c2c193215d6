/*
 * Makes the image effects reachable by name in two separate ways. One function lists the
 * components and their settable fields in the component registry; the other gives Lua the effect
 * manager alone. Scripts thus reach effects through the manager's methods, not through classes of
 * their own.
 */
#include "effects/image/ImageEffectBindings.h"

#include "effects/image/CharacterLightSetting.h"
#include "effects/image/ImageEffectManager.h"
#include "effects/image/ImageEffect_Gray.h"
#include "effects/image/ImageEffect_HSV_Set.h"
#include "effects/image/ImageEffect_Mul_HDR.h"
#include "effects/image/ImageEffect_RadialBlur.h"
#include "effects/image/ImageEffect_SceneDepth.h"
#include "effects/image/ImageEffect_WaveMask.h"
#include "effects/image/MobileBloom.h"
#include "effects/image/ScreenRipple.h"
#include "engine/lua/ClassBinder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

// State that the components work out at run time is left off the field lists, such as the cached
// camera of the depth effect or the OpenGL flag of the radial blur. A new tunable member needs its
// own line here to be settable by name.
void RegisterImageEffectComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ImageEffectManager>("ImageEffectManager");
  // Both colours are read once, in Start, after which the component is gone; they must be set
  // before then.
  ComponentRegistry::Register<CharacterLightSetting>("CharacterLightSetting")
      .Field("directionalLightColor", &CharacterLightSetting::directionalLightColor)
      .Field("ambienceLightColor", &CharacterLightSetting::ambienceLightColor);
  ComponentRegistry::Register<ImageEffect_Gray>("ImageEffect_Gray");
  // These are handed to the material in every Update, so a later change still shows.
  ComponentRegistry::Register<ImageEffect_HSV_Set>("ImageEffect_HSV_Set")
      .Field("powerH", &ImageEffect_HSV_Set::powerH)
      .Field("powerS", &ImageEffect_HSV_Set::powerS)
      .Field("powerV", &ImageEffect_HSV_Set::powerV)
      .Field("color", &ImageEffect_HSV_Set::color);
  ComponentRegistry::Register<ImageEffect_Mul_HDR>("ImageEffect_Mul_HDR")
      .Field("power", &ImageEffect_Mul_HDR::power)
      .Field("value", &ImageEffect_Mul_HDR::value);
  ComponentRegistry::Register<ImageEffect_RadialBlur>("ImageEffect_RadialBlur")
      .Field("blurStrength", &ImageEffect_RadialBlur::blurStrength)
      .Field("blurWidth", &ImageEffect_RadialBlur::blurWidth);
  ComponentRegistry::Register<ImageEffect_SceneDepth>("ImageEffect_SceneDepth")
      .Field("viewSize", &ImageEffect_SceneDepth::viewSize)
      .Field("focalDistance", &ImageEffect_SceneDepth::focalDistance)
      .Field("nearBlurScale", &ImageEffect_SceneDepth::nearBlurScale)
      .Field("farBlurScale", &ImageEffect_SceneDepth::farBlurScale)
      .Field("downSample", &ImageEffect_SceneDepth::downSample)
      .Field("samplerScale", &ImageEffect_SceneDepth::samplerScale);
  // Unlike the fields above, these reach the material only in Init, which runs from Awake; a value
  // assigned afterwards does not change the picture.
  ComponentRegistry::Register<ImageEffect_WaveMask>("ImageEffect_WaveMask")
      .Field("waveSpeed", &ImageEffect_WaveMask::waveSpeed)
      .Field("waveForce", &ImageEffect_WaveMask::waveForce)
      .Field("color", &ImageEffect_WaveMask::color);
  ComponentRegistry::Register<MobileBloom>("MobileBloom")
      .Field("iteration", &MobileBloom::iteration)
      .Field("blurSize", &MobileBloom::blurSize)
      .Field("bloomThreshold", &MobileBloom::bloomThreshold);
  ComponentRegistry::Register<ScreenRipple>("ScreenRipple")
      .Field("refractionStrength", &ScreenRipple::refractionStrength)
      .Field("reflectionColor", &ScreenRipple::reflectionColor)
      .Field("reflectionStrength", &ScreenRipple::reflectionStrength)
      .Field("waveSpeed", &ScreenRipple::waveSpeed);
}

void RegisterImageEffectBindings(engine::lua::State& state) {
  using engine::lua::Class;
  using M = ImageEffectManager;
  // Reading instance or uiInstance can add a manager to the camera's object, and gives a null
  // pointer while that camera does not exist.
  Class<M, engine::Component>(state, "ImageEffectManager")
      .StaticProperty("instance", [] { return M::instance(); })
      .StaticProperty("uiInstance", [] { return M::uiInstance(); })
      .Method("PlayScreenRipple", &M::PlayScreenRipple)
      .Params("totalTime")
      .Method("EnableBloomHDR", &M::EnableBloomHDR)
      .Params("enable")
      .StaticMethod("UpdateAmbienceLight", &M::UpdateAmbienceLight)
      .Params("color")
      .StaticMethod("UpdateCharacterLight", &M::UpdateCharacterLight)
      .Params("color");
}
