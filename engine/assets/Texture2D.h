#pragma once
// An RGBA32 texture decoded from PNG, JPEG, TGA or PSD bytes (stb), or made at run time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/Texture.h"
#include "engine/scene/Color.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color32&, const Color32&) = default;
};

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4 };

class Texture2D : public Texture {
 public:
  Texture2D() = default;
  Texture2D(int w, int h);
  // A texture made at run time in a format, with or without mipmaps; an Alpha8 texture keeps only
  // the alpha of what is set (its colour channels read 255).
  Texture2D(int w, int h, TextureFormat f, bool mipChain);

  TextureFormat format = TextureFormat::RGBA32;
  bool mipChain = false;
  // Hands the set pixels over (headless: counted).
  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }
  // Channels from 0 to 1, rounded to bytes.
  void SetPixelColor(int x, int y, Color c);
  Color GetPixelColor(int x, int y) const;

  // Decodes an image; none when the bytes are not an image stb can read (error tells why).
  static std::shared_ptr<Texture2D> Decode(const uint8_t* data, size_t size, std::string* error = nullptr);

  int width() const override { return width_; }
  int height() const override { return height_; }
  bool isReadable = true;
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  // Pixels row by row from the top, four bytes each.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  std::vector<uint8_t> EncodeToPNG() const;
  // JPEG of the colour channels (alpha dropped), quality 1 to 100.
  std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
  // Three channels (alpha always 255, PNG and JPEG written without it) or four.
  bool hasAlpha = true;
  // Replaces size and pixels by a decoded PNG or JPEG; false (texture unchanged) when the bytes
  // are not an image.
  bool LoadImage(const std::vector<uint8_t>& bytes);

 private:
  int applyCount_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace engine
