#pragma once
// Scrambling of bundle files (a marker head and nine displaced bytes in the first 32 bytes) and
// of the script archive (XOR with the marker from a start offset).
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
class RandomStream;
}

class AssetBundleEncrypt {
 public:
  using Bytes = std::vector<uint8_t>;
  static constexpr size_t kMinScrambleSize = 2048;

  // The first 32 bytes of every bundle file of the build (the build setting
  // CLIENT_ASSET_BUNDLE_HEAD_HEX), handed to the engine by ApplyBundleHead.
  static const std::array<uint8_t, 32>& AssetHead();
  // The marker and key stream (the build setting CLIENT_CORVA_HEAD_HEX). Obfuscation only.
  static const std::array<uint8_t, 14>& CorvaHead();
  // Makes AssetHead the engine's bundle head; programs call it once before any bundle work.
  static void ApplyBundleHead();

  // Unscrambles a bundle file in place, or a copy when needNewByts is set. Files under 2048
  // bytes come back unchanged.
  static Bytes& UnEncryptAsset(Bytes& bytes, bool needNewByts, Bytes* copy = nullptr);
  static Bytes UnEncryptAsset(Bytes bytes);
  static Bytes& EncryptAsset(Bytes& bytes, bool needNewByts, Bytes* copy = nullptr);
  static Bytes EncryptAsset(Bytes bytes);
  // The same scrambling with its random codes drawn from `codes` (the packer seeds it with the
  // content's digest, so equal content scrambles to equal bytes).
  static Bytes& EncryptAsset(Bytes& bytes, engine::RandomStream& codes);
  // XOR from start to the end with the marker, indexed by the offset from the file's start.
  static Bytes& UnEncryptZip(Bytes& bytes, size_t start);
  static Bytes& EncryptZip(Bytes& bytes, size_t start) { return UnEncryptZip(bytes, start); }

 private:
  static inline std::set<uint8_t> usedCodes;
};
