#pragma once
// Zip archives that arrive as bytes: the configuration pack unpacked into tables by name, and an
// archive written out to files. Sets the zip reader's code page for entry names before every
// opening (the script archive loader does the same through ResetDefaultCode).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class UpdateTools {
 public:
  using Bytes = std::vector<uint8_t>;

  // The size in bytes of the copy buffer used while an entry is read.
  static inline int32_t bufferSize = 512000;

  // Entry names are read as UTF-8 (code page 65001).
  static void ResetDefaultCode();

  // Entry name without its folder part and without its last extension ("x/a.b.txt" -> "a.b"),
  // case kept; a folder entry gives "".
  static std::string EntryKey(const std::string& entryName);

  // Every entry of the archive, by key, in archive order (a later entry with the same key
  // replaces an earlier one). A damaged or truncated archive throws std::runtime_error.
  static std::map<std::string, Bytes> UnPackConf(const Bytes& bytes);

  // Writes every entry under outPath, which is joined directly with the entry name (so it ends
  // with a separator). Before anything is written, an archive with an absolute entry name or a
  // ".." part is refused; every failure throws std::runtime_error.
  static void UnZipFile(const Bytes& bytes, const std::string& outPath);
};
