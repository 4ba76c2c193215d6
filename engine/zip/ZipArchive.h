#pragma once
// Zip archives over libzip: read entries from a file or from bytes in memory, and write a new
// archive into memory.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct zip;

namespace engine {

using Bytes = std::vector<uint8_t>;

class ZipArchive {
 public:
  // Code page used for entry names that carry no UTF-8 flag: 65001 (UTF-8, the default) or
  // 437 (the zip format's own code page). Other values read names as libzip guesses them.
  static int defaultCodePage;

  ZipArchive() = default;
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ZipArchive(ZipArchive&& o) noexcept;
  ZipArchive& operator=(ZipArchive&& o) noexcept;

  // Opens an archive; on failure returns false and error() tells why.
  bool OpenFile(const std::string& path);
  bool OpenMemory(Bytes bytes);
  bool OpenMemory(const uint8_t* data, size_t size);
  bool isOpen() const { return za_ != nullptr; }
  const std::string& error() const { return error_; }

  size_t EntryCount() const;
  std::string EntryName(size_t index) const;
  bool IsDirectory(size_t index) const;
  std::vector<std::string> EntryNames() const;
  // Index of the entry with exactly this name, or -1.
  int64_t Find(const std::string& name) const;
  // Entries larger than this are refused unless the caller allows more.
  static constexpr size_t kDefaultMaxEntrySize = size_t{256} << 20;

  // The entry's uncompressed bytes; none when it is missing, damaged or, by its declared size or
  // by what it yields, larger than maxSize (error() tells why). The entry is read in chunks, so the
  // buffer grows with the bytes actually read, whatever size the archive declares.
  std::optional<Bytes> Read(size_t index, size_t maxSize = kDefaultMaxEntrySize);
  std::optional<Bytes> Read(const std::string& name, size_t maxSize = kDefaultMaxEntrySize);

  void Close();

 private:
  zip* za_ = nullptr;
  Bytes owned_;
  std::string error_;
};

// Builds a zip archive in memory. Entries get a fixed time stamp so that the same content always
// gives the same bytes.
class ZipWriter {
 public:
  // level: -1 library default, 0 stored, 1..9 deflate levels.
  void Add(const std::string& name, Bytes content, int level = -1);
  // The archive; throws std::runtime_error when libzip fails.
  Bytes Finish() const;

 private:
  struct Entry {
    std::string name;
    Bytes content;
    int level;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
