/*
 * Blurs a reduced copy of the image in two passes and lets a last pass combine it with the sharp
 * source. The depth texture requested in OnEnable and the focal depth from FocalDistance01 belong
 * to that last step.
 */
#include "effects/image/ImageEffect_SceneDepth.h"

void ImageEffect_SceneDepth::Init() {
  if (_isInit) return;
  _isInit = true;
  LoadShader("ImageEffect/ImgEF_SceneDepth", "ImgEF_SceneDepth");
  material = CreateMaterial(shader);
}

engine::Camera* ImageEffect_SceneDepth::MainCam() {
  if (!_mainCam) _mainCam = gameObject()->GetComponent<engine::Camera>();
  return _mainCam.get();
}

void ImageEffect_SceneDepth::OnEnable() {
  // Or-ed in, so depth modes already requested on the camera stay on.
  if (engine::Camera* cam = MainCam()) cam->depthTextureMode |= engine::DepthTextureDepth;
}

float ImageEffect_SceneDepth::FocalDistance01(float distance) {
  engine::Camera* cam = MainCam();
  if (!cam) return 0;
  engine::Transform* t = cam->transform();
  engine::Vector3 point = t->position() + t->forward() * (distance - cam->nearClipPlane);
  // With near 1, far 101 and distance 11 the point lies 10 ahead of the camera; a viewport depth
  // of 10 gives 10 / 100 = 0.1.
  return cam->WorldToViewportPoint(point).z / (cam->farClipPlane - cam->nearClipPlane);
}

void ImageEffect_SceneDepth::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  if (!material) return;
  // Kept within 0 to 30 because shifting an int by a negative count or by 32 or more is undefined.
  // A value of 1 turns 1920 x 1080 into 960 x 540.
  int shift = downSample < 0 ? 0 : (downSample > 30 ? 30 : downSample);
  using engine::RenderTexture;
  RenderTexture* a = RenderTexture::GetTemporary(source->width >> shift, source->height >> shift, 0, source->format);
  RenderTexture* b = RenderTexture::GetTemporary(source->width >> shift, source->height >> shift, 0, source->format);
  engine::Graphics::Blit(source, a);
  float s = static_cast<float>(samplerScale);
  material->SetVector("_offsets", engine::Vector4(0, s, 0, 0));
  // The vertical pass goes from a to b and the horizontal one back, so the finished blur is in a.
  engine::Graphics::Blit(a, b, material, 0);
  material->SetVector("_offsets", engine::Vector4(s, 0, 0, 0));
  engine::Graphics::Blit(b, a, material, 0);
  material->SetTexture("_BlurTex", a->shared_from_this());
  material->SetFloat("_focalDistance", FocalDistance01(focalDistance));
  material->SetFloat("_nearBlurScale", nearBlurScale);
  material->SetFloat("_farBlurScale", farBlurScale);
  material->SetFloat("_viewSize", viewSize);
  engine::Graphics::Blit(source, destination, material, 1);
  // Released only now, since the last pass still samples a as "_BlurTex".
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}
