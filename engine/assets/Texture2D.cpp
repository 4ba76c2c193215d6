/*
 * Converts between encoded images and a row-by-row array of four-byte pixels, with stb compiled
 * privately into this unit. Decode has stb expand each image to four channels, so the pixel and
 * encoding methods deal with one layout only. LoadImage goes through Decode and takes over the
 * result's size and pixels.
 */
#include "engine/assets/Texture2D.h"

#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

// The cast makes the product a size_t, so it can't overflow int. New pixels take Color32's
// defaults, which are opaque black.
Texture2D::Texture2D(int w, int h) : width_(w), height_(h), pixels_(static_cast<size_t>(w) * h) {}

Texture2D::Texture2D(int w, int h, TextureFormat f, bool mipChain) : Texture2D(w, h) {
  format = f;
  mipmap = mipChain;
  hasAlpha = f != TextureFormat::RGB24;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* data, size_t size, std::string* error) {
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so a larger size has to be refused before the cast below.
  if (size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = "empty or oversized image";
    return nullptr;
  }
  unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) {
    if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h);
  // A raw copy works because Color32 is four bytes in stb's order r, g, b, a; reordering or adding
  // fields would break this and EncodeToPNG.
  std::memcpy(tex->pixels_.data(), px, static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return tex;
}

Color32 Texture2D::GetPixel(int x, int y) const {
  // Outside the image the result is opaque black, not transparent, because a defaults to 255.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // With width 4, pixel (1, 2) is at index 2 * 4 + 1 = 9.
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out;
  if (width_ <= 0 || height_ <= 0) return out;
  int len = 0;
  // The second argument is the row stride in bytes: 40 for a width of 10. stb allocates the
  // result, so it is copied into out and then freed with stb's own macro.
  unsigned char* png = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(pixels_.data()),
                                             width_ * 4, width_, height_, 4, &len);
  if (png) {
    out.assign(png, png + len);
    STBIW_FREE(png);
  }
  return out;
}

namespace {
// stb hands the JPEG over in pieces, so each call appends to the vector passed as ctx.
void AppendBytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
  std::vector<uint8_t> out;
  if (width_ <= 0 || height_ <= 0) return out;
  // Packed copy without alpha: pixel 2 fills bytes 6, 7 and 8.
  std::vector<uint8_t> rgb(static_cast<size_t>(width_) * height_ * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    rgb[i * 3] = pixels_[i].r;
    rgb[i * 3 + 1] = pixels_[i].g;
    rgb[i * 3 + 2] = pixels_[i].b;
  }
  stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 3, rgb.data(), quality);
  return out;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
  // Decoding into a separate texture leaves this one untouched when the bytes are bad.
  std::shared_ptr<Texture2D> decoded = Decode(bytes.data(), bytes.size());
  if (!decoded) return false;
  width_ = decoded->width_;
  height_ = decoded->height_;
  pixels_ = std::move(decoded->pixels_);
  // hasAlpha belongs to this texture, not to the loaded image, so an RGB24 texture stays opaque
  // even after loading an image with transparency.
  if (!hasAlpha)
    for (auto& p : pixels_) p.a = 255;
  return true;
}

}  // namespace engine
