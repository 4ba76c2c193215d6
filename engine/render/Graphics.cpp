/*
 * Records image copies and temporary images in process-wide lists instead of drawing, and holds
 * the device capabilities that callers query or override. A temporary enters two lists when taken:
 * the live list, which owns it until release, and the taken log, which keeps its size and format
 * until the records are cleared.
 */
#include "engine/render/Graphics.h"

#include <algorithm>

#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
struct Records {
  std::vector<Graphics::BlitRecord> blits;
  std::vector<RenderTexture::Taken> taken;
  std::vector<std::shared_ptr<RenderTexture>> live;
};
Records& records() {
  static Records r;
  return r;
}
struct Device {
  bool renderTextures = true;
  bool imageEffects = true;
  std::string version = "OpenGL ES 3.0";
};
Device& device() {
  static Device d;
  return d;
}
}  // namespace

RenderTexture* RenderTexture::GetTemporary(int w, int h, int depthBits, RenderTextureFormat f) {
  auto& r = records();
  r.live.push_back(std::make_shared<RenderTexture>(w, h, depthBits, f));
  r.taken.push_back({w, h, depthBits, f});
  // The caller gets a plain pointer; the live list holds the owning reference, so the pointer is
  // good until ReleaseTemporary.
  return r.live.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  auto& live = records().live;
  auto it = std::find_if(live.begin(), live.end(), [&](auto& p) { return p.get() == texture; });
  // Null, an image not taken here or one already released is ignored.
  if (it == live.end()) return;
  (*it)->MarkDestroyed();
  live.erase(it);
}

int RenderTexture::temporaryCount() { return static_cast<int>(records().live.size()); }
const std::vector<RenderTexture::Taken>& RenderTexture::taken() { return records().taken; }

void Graphics::Blit(RenderTexture* source, RenderTexture* dest) { Blit(source, dest, nullptr, -1); }

void Graphics::Blit(RenderTexture* source, RenderTexture* dest, const MaterialPtr& mat, int pass) {
  BlitRecord b;
  if (source) {
    b.sourceWidth = source->width;
    b.sourceHeight = source->height;
  }
  b.toScreen = dest == nullptr;
  // Without a destination the screen size is read now, so a later resize does not alter the
  // record.
  b.destWidth = dest ? dest->width : Screen::width();
  b.destHeight = dest ? dest->height : Screen::height();
  b.material = mat;
  if (mat) b.materialName = mat->name;
  b.pass = pass;
  // These pointers do not keep the images alive; the sizes copied above stay readable after a
  // temporary is released. The material, in contrast, is held by the record.
  b.source = source;
  b.destination = dest;
  records().blits.push_back(std::move(b));
}

const std::vector<Graphics::BlitRecord>& Graphics::blits() { return records().blits; }

void Graphics::ClearRecords() {
  // Live temporaries are untouched: one taken before this call still counts until released.
  records().blits.clear();
  records().taken.clear();
}

bool GraphicsDevice::supportsRenderTextures() { return device().renderTextures; }
bool GraphicsDevice::supportsImageEffects() { return device().imageEffects; }
std::string GraphicsDevice::graphicsDeviceVersion() { return device().version; }
void GraphicsDevice::SetSupportsRenderTextures(bool v) { device().renderTextures = v; }
void GraphicsDevice::SetSupportsImageEffects(bool v) { device().imageEffects = v; }
void GraphicsDevice::SetGraphicsDeviceVersion(std::string v) { device().version = std::move(v); }
void GraphicsDevice::Reset() { device() = Device{}; }

}  // namespace engine
