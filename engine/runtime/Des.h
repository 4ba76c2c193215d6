#pragma once
// Single DES in CBC mode with PKCS#7 padding (OpenSSL's legacy provider, loaded into a library
// context of its own so the rest of the program keeps the default providers only). For data that
// stored files and peers already use; not for protecting secrets.
#include <cstdint>
#include <vector>

namespace engine {

class Des {
 public:
  // key and iv are 8 bytes each. std::runtime_error when the cipher is unavailable, or when
  // decrypting data that is not whole blocks or carries wrong padding.
  static std::vector<uint8_t> CbcPkcs7(const std::vector<uint8_t>& data, const uint8_t* key, const uint8_t* iv,
                                       bool encrypt);
};

}  // namespace engine
