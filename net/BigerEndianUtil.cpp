/*
 * Reverses the bytes of 16-, 32- and 64-bit values whatever the host's own byte order, so a second
 * pass restores the original bits. Signed and floating-point values go through an unsigned type of
 * equal width, which keeps their bit pattern, to the matching Swap overload. The two functions
 * that return byte arrays do not swap; they split a value with shifts, lowest byte first.
 */
#include "net/BigerEndianUtil.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
uint16_t Swap(uint16_t v) { return __builtin_bswap16(v); }
uint32_t Swap(uint32_t v) { return __builtin_bswap32(v); }
uint64_t Swap(uint64_t v) { return __builtin_bswap64(v); }
}  // namespace

std::vector<uint8_t>& BigerEndianUtil::ReverseBytes(std::vector<uint8_t>& bytes) {
  if (bytes.size() > 1) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

int16_t BigerEndianUtil::ReadBigEndianToShort(int16_t value) {
  return static_cast<int16_t>(Swap(static_cast<uint16_t>(value)));
}

// The signed argument is taken as its bit pattern: -2 is 0xFFFE, which becomes 0xFEFF, or 65279.
uint16_t BigerEndianUtil::ReadBigEndianToUShort(int16_t value) { return Swap(static_cast<uint16_t>(value)); }

uint16_t BigerEndianUtil::ReadBigEndianToUShort(uint16_t value) { return Swap(value); }

int32_t BigerEndianUtil::ReadBigEndianToInt(int32_t value) {
  return static_cast<int32_t>(Swap(static_cast<uint32_t>(value)));
}

uint32_t BigerEndianUtil::ReadBigEndianToUInt(uint32_t value) { return Swap(value); }

uint32_t BigerEndianUtil::ReadBigEndianToUint(uint32_t value) { return Swap(value); }

int64_t BigerEndianUtil::ReadBigEndianToLong(int64_t value) {
  return static_cast<int64_t>(Swap(static_cast<uint64_t>(value)));
}

uint64_t BigerEndianUtil::ReadBigEndianToULong(uint64_t value) { return Swap(value); }

float BigerEndianUtil::ReadBigEndianToFloat(float value) {
  return std::bit_cast<float>(Swap(std::bit_cast<uint32_t>(value)));
}

double BigerEndianUtil::ReadBigEndianToDouble(double value) {
  return std::bit_cast<double>(Swap(std::bit_cast<uint64_t>(value)));
}

// Shifting the unsigned copy keeps the sign out of the result: 0x1234 gives 34 12, and -2 gives FE
// FF.
std::vector<uint8_t> BigerEndianUtil::GetBigEndianBytes(int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  return {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
}

std::vector<uint8_t> BigerEndianUtil::GetBigEndianBytes(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>((u >> 8) & 0xFF), static_cast<uint8_t>((u >> 16) & 0xFF),
          static_cast<uint8_t>(u >> 24)};
}
