/*
 * Converts between bytes and padded Base64 with OpenSSL's block functions, checking the text
 * beforehand and correcting the decoded length afterwards.
 */
#include "engine/runtime/Base64.h"

#include <openssl/evp.h>

#include <cctype>

namespace engine {

std::string Base64::Encode(const uint8_t* data, size_t size) {
  // Each started group of 3 bytes takes 4 characters: 4 bytes give 4 * (6 / 3) = 8.
  std::string out(4 * ((size + 2) / 3), '\0');
  if (size == 0) return out;
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

bool Base64::Decode(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() % 4 != 0) return false;
  // "=" only as padding: the last one or two characters.
  size_t pad = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
  // EVP_DecodeBlock skips white space at the ends, so the alphabet is checked here.
  for (size_t i = 0; i + pad < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(std::isalnum(c) || c == '+' || c == '/')) return false;
  }
  // "QQ==" gets room for 3 bytes; with pad 2, one remains.
  out.resize(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) {
    out.clear();
    return false;
  }
  // EVP_DecodeBlock counts the bytes that the padding stands for.
  out.resize(static_cast<size_t>(n) - pad);
  return true;
}

}  // namespace engine
