#pragma once
// The shader registry: the common shader bundle once it is loaded, shaders by bundle asset name
// with a fall-back to the engine's lookup by shader name, and the engine's ids of the shader
// properties that native code and the scripts set often.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/lua/Lifetime.h"
#include "engine/render/Material.h"

// Its own life: what the scripts keep of it turns invalid when a test resets it.
class ShaderManager : public engine::lua::Lifetime {
 public:
  static inline const std::string kBundleUrl = "Shader/S_Common.tavno3d";

  // Created on first use.
  static ShaderManager* instance();
  ShaderManager();

  // Takes the loaded bundle "Shader/S_Common.tavno3d" from the shared loader's cache and keeps it
  // (none when it is not loaded or not a bundle). Nothing once a bundle is kept.
  void ReadyShaders();
  // The bundle's shader asset `filename`, else the engine's shader named `name` (or none). Every
  // call asks again: nothing is cached.
  engine::ShaderPtr LoadShader(const std::string& name, const std::string& filename);
  // Empties the cache and forgets the bundle (which stays loaded).
  void Clear();

  engine::AssetBundlePtr bundle;
  std::map<std::string, engine::ShaderPtr> dicCache;

  int property_Color;
  int property_OutlineColor;
  int property_TintColor;
  int property_Speed;
  int property_UseMip;
  int property_UseCutY;
  int property_CutYStart;
  int property_CutYEnd;
  int property_ModelYOff;
  int property_PanelH;
  int property_GlossPower;
  int property_UIWorldtoUIRoot;

  // Drops the instance (tests).
  static void ResetForTest();
};
