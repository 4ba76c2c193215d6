/*
 * Turns zip archives held in memory into either a map of byte tables or files on disk. Both entry
 * points set the code page, open the archive through Open and fetch contents through ReadEntry, so
 * failures of either kind surface as exceptions naming the operation. UnZipFile additionally
 * checks all the names with EscapesFolder in a pass of its own before it writes.
 */
#include "assets/UpdateTools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/zip/ZipArchive.h"

namespace {

engine::ZipArchive Open(const UpdateTools::Bytes& bytes, const char* what) {
  engine::ZipArchive zip;
  if (!zip.OpenMemory(bytes.data(), bytes.size()))
    throw std::runtime_error(std::string(what) + ": not a readable archive: " + zip.error());
  return zip;
}

UpdateTools::Bytes ReadEntry(engine::ZipArchive& zip, size_t index, const std::string& name, const char* what) {
  std::optional<engine::Bytes> data = zip.Read(index);
  if (!data) throw std::runtime_error(std::string(what) + ": damaged entry " + name + ": " + zip.error());
  return std::move(*data);
}

// An entry name that would leave the output folder: absolute, with a drive, or with a ".." part.
bool EscapesFolder(const std::string& name) {
  // An empty name is refused as well, since it would address the output folder itself.
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  size_t start = 0;
  // Parts are compared whole and split at both slash kinds: "a/../b" gives "a" and then "..",
  // which is refused, while "a..b/c" passes. The <= lets a final empty part after a trailing slash
  // be examined without reading past the end.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void UpdateTools::ResetDefaultCode() { engine::ZipArchive::defaultCodePage = 65001; }

// Only '/' separates folders here, so a backslash stays in the key. A name such as "x/.cfg" gives
// "", because its only dot comes first.
std::string UpdateTools::EntryKey(const std::string& entryName) {
  size_t slash = entryName.rfind('/');
  std::string file = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
  size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

std::map<std::string, UpdateTools::Bytes> UpdateTools::UnPackConf(const Bytes& bytes) {
  ResetDefaultCode();
  std::map<std::string, Bytes> out;
  if (bytes.empty()) return out;  // an empty pack: no entries
  engine::ZipArchive zip = Open(bytes, "UnPackConf");
  size_t count = zip.EntryCount();
  for (size_t i = 0; i < count; ++i) {
    std::string name = zip.EntryName(i);
    Bytes data;
    // A folder entry keeps its empty data and still lands in the map, under the key "" when its
    // name ends with '/'.
    if (!zip.IsDirectory(i)) data = ReadEntry(zip, i, name, "UnPackConf");
    out[EntryKey(name)] = std::move(data);
  }
  zip.Close();
  return out;
}

void UpdateTools::UnZipFile(const Bytes& bytes, const std::string& outPath) {
  namespace fs = std::filesystem;
  ResetDefaultCode();
  engine::ZipArchive zip = Open(bytes, "UnZipFile");
  size_t count = zip.EntryCount();
  // Checking in a separate loop means that a bad name late in the archive throws before earlier
  // entries have reached the disk.
  for (size_t i = 0; i < count; ++i) {
    std::string name = zip.EntryName(i);
    if (EscapesFolder(name)) throw std::runtime_error("UnZipFile: entry name outside the folder: " + name);
  }
  for (size_t i = 0; i < count; ++i) {
    std::string name = zip.EntryName(i);
    // u8path matches the UTF-8 code page set above, so names outside ASCII survive on platforms
    // whose native encoding differs.
    fs::path file = fs::u8path(outPath + name);
    if (zip.IsDirectory(i)) {
      fs::create_directories(file);
      continue;
    }
    // An archive may list a file without an entry for its folder, so the parents are created here.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    Bytes data = ReadEntry(zip, i, name, "UnZipFile");
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("UnZipFile: cannot write " + file.string());
    // A bufferSize of zero or less becomes 1, otherwise the loop would not advance. With 512000,
    // an entry of 1200000 bytes is written as 512000, 512000 and 176000.
    size_t chunk = bufferSize > 0 ? static_cast<size_t>(bufferSize) : 1;
    for (size_t at = 0; at < data.size(); at += chunk) {
      size_t n = std::min(data.size() - at, chunk);
      f.write(reinterpret_cast<const char*>(data.data() + at), static_cast<std::streamsize>(n));
    }
    // Closing flushes the stream, so the check after it also catches errors that show up only
    // then. Files written before a failure stay on disk.
    f.close();
    if (!f) throw std::runtime_error("UnZipFile: cannot write " + file.string());
  }
  zip.Close();
}
