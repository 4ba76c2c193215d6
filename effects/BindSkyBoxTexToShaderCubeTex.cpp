/*
 * Both entry points end in Bind; they differ in the sky property they read and in whether a
 * missing renderer is looked up.
 */
#include "effects/BindSkyBoxTexToShaderCubeTex.h"

#include "engine/render/Graphics.h"
#include "engine/runtime/Debug.h"

void BindSkyBoxTexToShaderCubeTex::BindSky() {
  if (!meshRender) meshRender = gameObject()->GetComponent<engine::MeshRenderer>();
  Bind("_MainTex");
}

void BindSkyBoxTexToShaderCubeTex::Bind(const std::string& property) {
  engine::MaterialPtr sky = engine::RenderSettings::skybox;
  std::shared_ptr<engine::Object> texture = sky ? sky->GetTexture(property) : nullptr;
  // A missing sky box, texture or renderer all end as a null here and share one log line.
  engine::MaterialPtr own = meshRender && texture ? meshRender->material() : nullptr;
  if (!own) {
    engine::Debug::Log("Failing to bind CubeMap with null skybox or null meshRender");
    return;
  }
  own->SetTexture("_Cubemap", texture);
}
