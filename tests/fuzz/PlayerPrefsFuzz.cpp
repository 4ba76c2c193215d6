// libFuzzer target for the preferences file (JSON under the persistent data path): loaded on
// first use whatever it holds, read, changed and written back.
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/runtime/PlayerPrefs.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  engine::PlayerPrefs::Unload();
  {
    std::ofstream out(engine::PlayerPrefs::FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::PlayerPrefs::HasKey("a");
  engine::PlayerPrefs::GetInt("a");
  engine::PlayerPrefs::GetFloat("b");
  engine::PlayerPrefs::GetString("c");
  engine::PlayerPrefs::SetString("c", "d");
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Unload();
  return 0;
}
