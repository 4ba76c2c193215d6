/*
 * Sets its parameters inside the render hook itself, so the values in force at that moment are
 * used.
 */
#include "effects/image/ImageEffect_RadialBlur.h"

void ImageEffect_RadialBlur::Init() {
  if (_isInit) return;
  _isInit = true;
  // A test for the start of the string: "OpenGL ES 3" counts, a version that merely contains the
  // word later does not.
  isOpenGL = engine::GraphicsDevice::graphicsDeviceVersion().rfind("OpenGL", 0) == 0;
  LoadShader("Image/ImageRadialBlur", "ImageRadialBlur");
  material = CreateMaterial(shader);
  // Takes back the hidden, unsaved flags that CreateMaterial sets.
  if (material) {
    material->hideFlags = engine::HideFlags::None;
    material->hideAndDontSave = false;
  }
}

void ImageEffect_RadialBlur::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  if (!material) return;
  material->SetFloat("_BlurStrength", blurStrength);
  material->SetFloat("_BlurWidth", blurWidth);
  material->SetFloat("_imgHeight", isOpenGL ? static_cast<float>(source->width) : 1.0f);
  material->SetFloat("_imgWidth", isOpenGL ? static_cast<float>(source->height) : 1.0f);
  engine::Graphics::Blit(source, destination, material);
}
