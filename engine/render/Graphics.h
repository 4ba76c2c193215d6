#pragma once
// Post-processing as data. A camera's render (`Camera::Render`) hands its image to the enabled
// post-process hooks on its object, in component order; each hook copies images through
// materials (`Graphics::Blit`). Nothing is drawn: every copy is recorded, with its material, pass
// and the sizes of both images, and temporary images are counted while taken.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/Material.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, DefaultHDR = 9 };

class RenderTexture : public Asset, public std::enable_shared_from_this<RenderTexture> {
 public:
  RenderTexture(int w, int h, int depthBits = 0, RenderTextureFormat f = RenderTextureFormat::Default)
      : width(w), height(h), depth(depthBits), format(f) {}
  int width;
  int height;
  int depth;
  RenderTextureFormat format;

  // A temporary image of that size (a new one each time; headless, nothing is pooled).
  static RenderTexture* GetTemporary(int w, int h, int depthBits = 0,
                                     RenderTextureFormat f = RenderTextureFormat::Default);
  // Gives a temporary image back; it must not be used afterwards.
  static void ReleaseTemporary(RenderTexture* texture);
  // Temporary images taken and not yet released.
  static int temporaryCount();
  // Every temporary taken since the last ClearRecords (sizes only).
  struct Taken {
    int width, height, depth;
    RenderTextureFormat format;
  };
  static const std::vector<Taken>& taken();
};

// A component that receives its camera's image after the camera rendered.
class PostProcessHook {
 public:
  virtual ~PostProcessHook() = default;
  // destination none: the screen.
  virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

class Graphics {
 public:
  // One full-screen copy. pass -1: every pass (a plain copy has no material).
  struct BlitRecord {
    int sourceWidth = 0, sourceHeight = 0;
    int destWidth = 0, destHeight = 0;  // the screen's size for the screen
    bool toScreen = false;
    MaterialPtr material;
    std::string materialName;
    int pass = -1;
    const RenderTexture* source = nullptr;
    const RenderTexture* destination = nullptr;
  };
  static void Blit(RenderTexture* source, RenderTexture* dest);
  static void Blit(RenderTexture* source, RenderTexture* dest, const MaterialPtr& mat, int pass = -1);
  static const std::vector<BlitRecord>& blits();
  // Forgets the copies and temporaries recorded so far.
  static void ClearRecords();
};

// What the graphics device supports, and its API's version text; injectable.
class GraphicsDevice {
 public:
  static bool supportsRenderTextures();
  static bool supportsImageEffects();
  static std::string graphicsDeviceVersion();  // "OpenGL ES 3.0" unless set
  static void SetSupportsRenderTextures(bool v);
  static void SetSupportsImageEffects(bool v);
  static void SetGraphicsDeviceVersion(std::string v);
  static void Reset();
};

// Scene-wide render settings: the sky-box material (none by default).
class RenderSettings {
 public:
  static inline MaterialPtr skybox;
};

}  // namespace engine
