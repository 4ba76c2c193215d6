// libFuzzer target for engine::proto::Decode over the schema's classes:
// the first two input bytes pick a message type, the rest is the payload. A payload that
// decodes must encode, and its encoding must decode and encode to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/proto/ProtoCodec.h"
#include "tests/fuzz/FuzzSchema.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& prototypes = fuzz::SchemaPrototypes();
  if (size < 2 || prototypes.empty()) return 0;
  const size_t pick = (static_cast<size_t>(data[0]) << 8 | data[1]) % prototypes.size();
  std::string_view payload(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string error;
  auto msg = engine::proto::DecodeNew(payload, *prototypes[pick], &error);
  if (!msg) return 0;
  std::string once;
  if (!engine::proto::Encode(*msg, &once)) std::abort();
  auto again = engine::proto::DecodeNew(once, *prototypes[pick], &error);
  if (!again) std::abort();
  std::string twice;
  if (!engine::proto::Encode(*again, &twice) || twice != once) std::abort();
  return 0;
}
