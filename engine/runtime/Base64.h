#pragma once
// Standard Base64 with "=" padding (OpenSSL).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
 public:
  static std::string Encode(const uint8_t* data, size_t size);
  static std::string Encode(const std::vector<uint8_t>& bytes) { return Encode(bytes.data(), bytes.size()); }
  // False when the text is not Base64 (white space is not allowed).
  static bool Decode(std::string_view text, std::vector<uint8_t>& out);
};

}  // namespace engine
