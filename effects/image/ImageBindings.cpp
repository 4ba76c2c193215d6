/*
 * Publishes the shader class, the shader registry and three classes of constants to Lua, then
 * passes the same state on for the image effects. The quoted strings are the names scripts use,
 * separate from the C++ names beside them. A C++ member can therefore be renamed freely, while
 * changing a string breaks the scripts that use it.
 */
#include "effects/image/ImageBindings.h"

#include "effects/image/ImageEffectBindings.h"
#include "effects/image/ShaderFeature.h"
#include "effects/image/ShaderInvisibleColor.h"
#include "effects/image/ShaderKeys.h"
#include "effects/image/ShaderManager.h"
#include "engine/lua/ClassBinder.h"

void RegisterImageBindings(engine::lua::State& state) {
  using engine::lua::Class;
  Class<engine::Shader>(state, "Shader")
      .Property("name", +[](engine::Shader& s) { return s.name; })
      .StaticMethod("Find", &engine::Shader::Find)
      .Params("name")
      .StaticMethod("PropertyToID", &engine::Shader::PropertyToID)
      .Params("name");
  using M = ShaderManager;
  Class<M>(state, "ShaderManager")
      .Constructor<>()
      .StaticProperty("instance", [] { return M::instance(); })
      .Method("ReadyShaders", &M::ReadyShaders)
      .Method("LoadShader", &M::LoadShader)
      .Params("name", "filename")
      .Method("Clear", &M::Clear)
      .Field("property_Color", &M::property_Color)
      .Field("property_OutlineColor", &M::property_OutlineColor)
      .Field("property_TintColor", &M::property_TintColor)
      .Field("property_Speed", &M::property_Speed)
      .Field("property_UseMip", &M::property_UseMip)
      .Field("property_UseCutY", &M::property_UseCutY)
      .Field("property_CutYStart", &M::property_CutYStart)
      .Field("property_CutYEnd", &M::property_CutYEnd)
      .Field("property_ModelYOff", &M::property_ModelYOff)
      .Field("property_PanelH", &M::property_PanelH)
      .Field("property_GlossPower", &M::property_GlossPower)
      .Field("property_UIWorldtoUIRoot", &M::property_UIWorldtoUIRoot);
  Class<ShaderKeys>(state, "ShaderKeys").StaticField("ON_HDR_KEY", &ShaderKeys::ON_HDR_KEY, true);
  Class<ShaderFeature>(state, "ShaderFeature")
      .StaticField("N_UN_USE_MIP", &ShaderFeature::N_UN_USE_MIP, true)
      .StaticField("N_USE_CUT_Y", &ShaderFeature::N_USE_CUT_Y, true);
  Class<ShaderInvisibleColor>(state, "ShaderInvisibleColor")
      .StaticField("OUT_HIDE_COLOR", &ShaderInvisibleColor::OUT_HIDE_COLOR, true)
      .StaticField("SELF_HIDE_COLOR", &ShaderInvisibleColor::SELF_HIDE_COLOR, true)
      .StaticField("OTHER_HIDE_COLOR", &ShaderInvisibleColor::OTHER_HIDE_COLOR, true);
  // Chained here so that one call to RegisterImageBindings also covers the effect manager.
  RegisterImageEffectBindings(state);
}
