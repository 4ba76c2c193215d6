/*
 * Sets, reads and prints flags through an unsigned copy of the value, which keeps shifts and masks
 * on bit 31 well defined.
 */
#include "platform/BitBoolMap.h"

namespace {
// The unsigned cast makes any index usable: 33 gives bit 1 and -1 gives bit 31.
uint32_t Bit(int index) { return 1u << (static_cast<uint32_t>(index) % 32u); }
}  // namespace

void BitBoolMap::SetBitValue(int index, bool boolValue) {
  uint32_t v = static_cast<uint32_t>(value);
  v = boolValue ? (v | Bit(index)) : (v & ~Bit(index));
  value = static_cast<int32_t>(v);
}

bool BitBoolMap::GetBitValue(int index) const { return (static_cast<uint32_t>(value) & Bit(index)) != 0; }

std::string BitBoolMap::ToString() const {
  uint32_t v = static_cast<uint32_t>(value);
  if (v == 0) return "0";
  std::string out;
  for (; v; v >>= 1) out.insert(out.begin(), (v & 1) ? '1' : '0');
  return out;
}
