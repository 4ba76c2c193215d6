#pragma once
// Binds the scene sky box's texture as "_Cubemap" of a renderer's own first material.
#include <string>

#include "engine/render/Renderer.h"

class BindSkyBoxTexToShaderCubeTex : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRender;
  // The sky box's "_Tex".
  void Start() override { Bind("_Tex"); }
  // Takes the own renderer when none is set, and the sky box's "_MainTex".
  void BindSky();

 private:
  void Bind(const std::string& property);
};
