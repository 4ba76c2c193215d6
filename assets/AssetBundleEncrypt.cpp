/*
 * Swaps the 32-byte head of a bundle for a 14-byte marker and nine code/value pairs, and XORs
 * archives with that same marker. Scrambling moves nine body bytes into the pairs and overwrites
 * their old places with random filler; unscrambling puts them back and then writes AssetHead over
 * the first 32 bytes. The original head is not stored, so a bundle survives the round trip only if
 * it began with AssetHead.
 */
#include "assets/AssetBundleEncrypt.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Random.h"

namespace {

// A build setting given as hex; a wrong length or digit fails the build's first use loudly.
template <size_t N>
std::array<uint8_t, N> FromHexSetting(const char* name, const char* hex) {
  std::array<uint8_t, N> out{};
  auto nibble = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument(std::string(name) + " is not hex");
  };
  if (std::strlen(hex) != 2 * N) throw std::invalid_argument(std::string(name) + " must be " + std::to_string(N) + " bytes");
  // The first digit is the high half: "3F" gives 3 << 4 | 15 = 63.
  for (size_t k = 0; k < N; ++k) out[k] = static_cast<uint8_t>(nibble(hex[2 * k]) << 4 | nibble(hex[2 * k + 1]));
  return out;
}

}  // namespace

const std::array<uint8_t, 32>& AssetBundleEncrypt::AssetHead() {
  // Parsed on the first call; if parsing throws, the static stays unset and the next call tries
  // again.
  static const std::array<uint8_t, 32> head = FromHexSetting<32>("CLIENT_ASSET_BUNDLE_HEAD_HEX", CLIENT_ASSET_BUNDLE_HEAD_HEX);
  return head;
}

const std::array<uint8_t, 14>& AssetBundleEncrypt::CorvaHead() {
  static const std::array<uint8_t, 14> head = FromHexSetting<14>("CLIENT_CORVA_HEAD_HEX", CLIENT_CORVA_HEAD_HEX);
  return head;
}

void AssetBundleEncrypt::ApplyBundleHead() { engine::AssetBundle::SetHead(AssetHead()); }

namespace {
constexpr size_t kPairs = 18;  // AssetHead length minus CorvaHead length
// With i stepping by 2, i = 0 to 8 gives five front pairs and i = 10 to 16 gives four back pairs.
constexpr size_t kFront = 9;   // pairs with i < 9 name front offsets
}  // namespace

AssetBundleEncrypt::Bytes& AssetBundleEncrypt::UnEncryptAsset(Bytes& bytes, bool needNewByts, Bytes* copy) {
  Bytes* b = &bytes;
  if (needNewByts && copy) {
    *copy = bytes;
    b = copy;
  }
  Bytes& d = *b;
  const size_t L = d.size();
  if (L < kMinScrambleSize) return d;
  for (size_t i = 0; i < kPairs; i += 2) {
    uint8_t code = d[14 + i];
    uint8_t value = d[15 + i];
    // Must match the formula in EncryptAsset. Code 10 means offset 42 at i = 0, but offset 2037 at
    // i = 10 in a 2048-byte file. The 2048 minimum keeps the front and back ranges apart.
    size_t at = i < kFront ? 32 + code : L - 1 - code;
    d[at] = value;
  }
  // Comes last because the pairs read above lie in bytes 14 to 31, which this overwrites.
  std::memcpy(d.data(), AssetHead().data(), 32);
  return d;
}

AssetBundleEncrypt::Bytes AssetBundleEncrypt::UnEncryptAsset(Bytes bytes) {
  UnEncryptAsset(bytes, false);
  return bytes;
}

AssetBundleEncrypt::Bytes& AssetBundleEncrypt::EncryptAsset(Bytes& bytes, bool needNewByts, Bytes* copy) {
  Bytes* b = &bytes;
  if (needNewByts && copy) {
    *copy = bytes;
    b = copy;
  }
  return EncryptAsset(*b, engine::Random::shared());
}

AssetBundleEncrypt::Bytes& AssetBundleEncrypt::EncryptAsset(Bytes& d, engine::RandomStream& codes) {
  const size_t L = d.size();
  if (L < kMinScrambleSize) return d;
  // The set is static and outlives the call, so it is emptied first. Distinct codes keep two pairs
  // from naming one offset, where the second would save filler instead of the real byte.
  usedCodes.clear();
  uint8_t pairs[kPairs];
  auto draw = [&codes] { return static_cast<uint8_t>(static_cast<int>(codes.NextDouble() * 255)); };
  for (size_t i = 0; i < kPairs; i += 2) {
    uint8_t code;
    do {
      code = draw();
    } while (usedCodes.count(code));
    usedCodes.insert(code);
    size_t at = i < kFront ? 32 + code : L - 1 - code;
    pairs[i] = code;
    pairs[i + 1] = d[at];
    // The filler comes from the same stream as the codes, so changing the order or number of draws
    // changes the output for a given seed.
    d[at] = draw();
  }
  std::memcpy(d.data(), CorvaHead().data(), 14);
  std::memcpy(d.data() + 14, pairs, kPairs);
  return d;
}

AssetBundleEncrypt::Bytes AssetBundleEncrypt::EncryptAsset(Bytes bytes) {
  EncryptAsset(bytes, false);
  return bytes;
}

AssetBundleEncrypt::Bytes& AssetBundleEncrypt::UnEncryptZip(Bytes& bytes, size_t start) {
  const auto& key = CorvaHead();
  // XOR undoes itself, so a second call with the same start restores the data. With start 16 the
  // first byte uses key[2], not key[0].
  for (size_t p = start; p < bytes.size(); ++p) bytes[p] ^= key[p % 14];
  return bytes;
}
