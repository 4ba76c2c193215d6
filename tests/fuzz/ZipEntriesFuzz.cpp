// libFuzzer target for zip archives written out to files (UpdateTools.UnZipFile): whatever the
// entries say, nothing is written outside the output folder.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "assets/UpdateTools.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& root = fuzz::Root();
  const fs::path out = root / "unzip" / "out";
  fs::create_directories(out);
  try {
    UpdateTools::UnZipFile(fuzz::Bytes(data, size), out.string() + "/");
  } catch (const std::runtime_error&) {
  }
  // Only the output folder may have been written.
  for (const auto& e : fs::directory_iterator(root / "unzip"))
    if (e.path() != out) __builtin_trap();
  std::error_code ec;
  fs::remove_all(root / "unzip", ec);
  return 0;
}
