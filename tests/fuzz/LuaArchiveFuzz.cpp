// libFuzzer target for the script archive "Lua.txt" as the script loader reads it: unscrambled,
// unpacked into memory, and every file served by its path.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/lua/CustomLuaLoader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  CustomLuaLoader loader;
  std::vector<uint8_t> bytes = fuzz::Bytes(data, size);
  try {
    loader.DecodeLuaZip(bytes);
  } catch (const std::runtime_error&) {
    return 0;
  }
  std::vector<std::string> names;
  for (const auto& [name, body] : loader.dicLuaFile) names.push_back(name);
  for (const std::string& name : names) {
    loader.ReadFile(name);
    loader.ReadFile(name);  // served once: the second read finds nothing
  }
  return 0;
}
