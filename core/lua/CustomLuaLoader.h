#pragma once
// The script file loader over the unpacked "Lua.txt" archive: unscrambled and unpacked once into
// memory, each file served at most once by its normalised path.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lua/FileLoader.h"

class CustomLuaLoader : public engine::lua::FileLoader {
 public:
  using Bytes = std::vector<uint8_t>;

  // Where the host finds the archive's bytes held by the shared loader: the bytes (unscrambled
  // in place) or null when not loaded, and their release after unpacking. When unset, the
  // shared loader GameVars.loader is asked.
  static inline std::function<Bytes*()> archiveData;
  static inline std::function<void()> disposeArchiveData;
  static Bytes* ArchiveData();
  static void DisposeArchiveData();

  static inline const std::string kArchiveName = "Lua.txt";
  // The game's base script folder, run first by the Lua start.
  static inline const std::string baseLibFolder = "QuenoLib";
  static constexpr size_t kScrambleStart = 4096;
  static constexpr size_t kBufferSize = 512000;

  std::string luaRootPath;
  std::unordered_map<std::string, Bytes> dicLuaFile;

  // Unpacks the archive held by the shared loader. Throws std::runtime_error when there is none
  // or it is damaged (the loader's data then stays where it is).
  void DecodeLuaZip();
  // Unpacks the scrambled archive bytes (unscrambled in place).
  void DecodeLuaZip(Bytes& bytes);

  std::optional<std::string> ReadFile(const std::string& fileName) override;
  std::string FindFileError(const std::string& fileName) override;
  std::optional<Bytes> LoadPBFile(const std::string& fileName);
  std::optional<Bytes> LoadLuaFileBytes(const std::string& fileName);

  // "\" -> "/", one leading "/" removed, lower-cased.
  static std::string NormalisePath(const std::string& path);
};
