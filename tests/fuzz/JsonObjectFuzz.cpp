// libFuzzer target for the minimal JSON reader: any text is parsed (or refused with an error at
// its end or past the nesting bound), and what was read is written again.
#include <cstdint>
#include <exception>
#include <string>

#include "platform/JsonObject.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto j = JsonObject::Json::Parse(std::string(reinterpret_cast<const char*>(data), size));
    (void)j->ToString();
  } catch (const std::exception&) {
  }
  return 0;
}
