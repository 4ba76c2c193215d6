#pragma once
// Byte-order reversal of fixed-width values, as the byte streams and the server connection use it.
#include <cstdint>
#include <vector>

class BigerEndianUtil {
 public:
  // Reverses the array in place and returns it; 0 or 1 byte stays as it is.
  static std::vector<uint8_t>& ReverseBytes(std::vector<uint8_t>& bytes);

  // Each returns its argument with its bytes reversed over its own width, as the type it names.
  static int16_t ReadBigEndianToShort(int16_t value);
  static uint16_t ReadBigEndianToUShort(int16_t value);
  static uint16_t ReadBigEndianToUShort(uint16_t value);
  static int32_t ReadBigEndianToInt(int32_t value);
  static uint32_t ReadBigEndianToUInt(uint32_t value);
  static uint32_t ReadBigEndianToUint(uint32_t value);
  static int64_t ReadBigEndianToLong(int64_t value);
  static uint64_t ReadBigEndianToULong(uint64_t value);
  static float ReadBigEndianToFloat(float value);
  static double ReadBigEndianToDouble(double value);

  // The value's bytes in little-endian order (not reversed).
  static std::vector<uint8_t> GetBigEndianBytes(int16_t value);
  static std::vector<uint8_t> GetBigEndianBytes(int32_t value);
};
