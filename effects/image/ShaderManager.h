#pragma once
// The shader registry: keeps the common shader bundle once it is loaded.
#include <memory>

#include "engine/assets/AssetBundle.h"

class ShaderManager {
 public:
  // Created on first use.
  static ShaderManager* instance();

  // Once: takes the loaded bundle "Shader/S_Common.tavno3d" from the shared loader's cache and
  // keeps it (none when it is not loaded or not a bundle). Nothing once a bundle is kept.
  void ReadyShaders();

  engine::AssetBundlePtr shaderBundle;

  // Drops the instance (tests).
  static void ResetForTest();
};
