/*
 * Hashes a byte range with a single OpenSSL call and returns the raw digest.
 */
#include "engine/runtime/Md5.h"

#include <openssl/evp.h>

namespace engine {

std::array<uint8_t, 16> Md5::Digest(const void* data, size_t size) {
  std::array<uint8_t, 16> out{};
  unsigned int n = 0;
  EVP_Digest(data, size, out.data(), &n, EVP_md5(), nullptr);
  return out;
}

}  // namespace engine
