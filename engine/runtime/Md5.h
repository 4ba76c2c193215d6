#pragma once
// MD5 digests (OpenSSL): the raw 16 bytes.
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

class Md5 {
 public:
  static std::array<uint8_t, 16> Digest(const void* data, size_t size);
  static std::array<uint8_t, 16> Digest(std::string_view bytes) { return Digest(bytes.data(), bytes.size()); }
};

}  // namespace engine
