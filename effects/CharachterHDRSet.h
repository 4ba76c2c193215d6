#pragma once
// A sky texture for characters, set as the global shader texture "_HDRSkyBox" when it starts.
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

class CharachterHDRSet : public engine::Component {
 public:
  std::shared_ptr<engine::Texture2D> textureHDR;
  void Start() override {
    if (textureHDR) engine::Shader::SetGlobalTexture("_HDRSkyBox", textureHDR);
  }
};
