/*
 * Pass 1 writes a quarter-size image, passes 2 and 3 blur it, and pass 4 draws the source with the
 * result as "_Bloom". A 1920 x 1080 source uses 480 x 270 buffers.
 */
#include "effects/image/MobileBloom.h"

void MobileBloom::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  using engine::Graphics;
  using engine::RenderTexture;
  RenderTexture* a = RenderTexture::GetTemporary(source->width / 4, source->height / 4, 0, source->format);
  RenderTexture* b = RenderTexture::GetTemporary(source->width / 4, source->height / 4, 0, source->format);
  if (material) {
    material->SetFloat("bloomThreshold", bloomThreshold);
    material->SetFloat("blurSize", blurSize);
  }
  Graphics::Blit(source, a, material, 1);
  // Each round ends in a, so a holds the result even when iteration is 0.
  for (int i = 0; i < iteration; ++i) {
    Graphics::Blit(a, b, material, 2);
    Graphics::Blit(b, a, material, 3);
  }
  if (material) material->SetTexture("_Bloom", a->shared_from_this());
  Graphics::Blit(source, destination, material, 4);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}
