/*
 * Unpacks the script archive into memory and hands out its files by path. DecodeLuaZip takes the
 * bytes from ArchiveData, fills dicLuaFile under normalised keys and then releases the source;
 * ReadFile and LoadPBFile both read through LoadLuaFileBytes. A lookup moves the bytes out and
 * erases the entry, so a second request for the same file finds nothing until the archive is
 * unpacked again.
 */
#include "core/lua/CustomLuaLoader.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "assets/AssetBundleEncrypt.h"
#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "assets/UpdateTools.h"
#include "core/base/GameVars.h"
#include "engine/assets/TextAsset.h"
#include "core/base/GameVersion.h"
#include "core/base/AppEntry.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/zip/ZipArchive.h"

using engine::StringUtil;

// "\Main\Start.LUA" becomes "main/start.lua"; of two leading slashes one stays.
std::string CustomLuaLoader::NormalisePath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (!p.empty() && p.front() == '/') p.erase(0, 1);
  return StringUtil::ToLower(std::move(p));
}

// The pointer refers to bytes the loader owns, so it must not be used after DisposeArchiveData.
CustomLuaLoader::Bytes* CustomLuaLoader::ArchiveData() {
  if (archiveData) return archiveData();
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader || !loader->IsLoadedData(kArchiveName)) return nullptr;
  LoadUtil::AssetValue value = loader->GetAssetData(LoadUtil::LoaderTools::ConvertUrl(kArchiveName));
  if (auto* raw = dynamic_cast<LoadUtil::RawBytes*>(value.get())) return &raw->bytes;
  if (auto* text = dynamic_cast<engine::TextAsset*>(value.get())) return &text->bytes;
  return nullptr;
}

void CustomLuaLoader::DisposeArchiveData() {
  if (disposeArchiveData) {
    disposeArchiveData();
  } else if (LoadUtil::GameLoader* loader = GameVars::loader.get()) {
    loader->DisposeData(kArchiveName, false);
  }
}

void CustomLuaLoader::DecodeLuaZip() {
  Bytes* bytes = ArchiveData();
  if (!bytes) throw std::runtime_error("Decode Lua Error: no loaded data for " + kArchiveName);
  DecodeLuaZip(*bytes);
  DisposeArchiveData();
}

void CustomLuaLoader::DecodeLuaZip(Bytes& bytes) {
  auto start = std::chrono::steady_clock::now();
  // This changes the caller's buffer before the archive is opened, so the buffer stays altered
  // even when opening fails.
  AssetBundleEncrypt::UnEncryptZip(bytes, kScrambleStart);
  UpdateTools::ResetDefaultCode();
  engine::ZipArchive zip;
  if (!zip.OpenMemory(bytes.data(), bytes.size()))
    throw std::runtime_error("Decode Lua Error: " + kArchiveName + " is not a readable archive: " + zip.error());
  Bytes buffer;
  buffer.reserve(kBufferSize);
  size_t count = zip.EntryCount();
  for (size_t i = 0; i < count; ++i) {
    std::string name = zip.EntryName(i);
    // Clearing on every round means that a directory entry is stored with empty bytes instead of
    // those of the file before it.
    buffer.clear();
    if (!zip.IsDirectory(i)) {
      std::optional<Bytes> data = zip.Read(i);
      if (!data) {
        std::string why = zip.error();
        zip.Close();
        throw std::runtime_error("Decode Lua Error: damaged entry " + name + " in " + kArchiveName + ": " + why);
      }
      buffer.insert(buffer.end(), data->begin(), data->end());
    }
    // Names that normalise to the same key overwrite each other, and the last entry wins.
    dicLuaFile[NormalisePath(name)] = Bytes(buffer.begin(), buffer.end());
  }
  zip.Close();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine::Debug::Log("Decode Lua Time \t" + std::to_string(seconds));
}

std::optional<std::string> CustomLuaLoader::ReadFile(const std::string& fileName) {
  std::string name = fileName;
  if (!name.ends_with(".lua")) name += ".lua";
  std::optional<Bytes> bytes = LoadLuaFileBytes(luaRootPath + name);
  // With an empty root, "list" is looked up as "list.lua" and then as "quenolib/list.lua".
  if (!bytes) bytes = LoadLuaFileBytes(luaRootPath + baseLibFolder + "/" + name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::string CustomLuaLoader::FindFileError(const std::string& fileName) {
  std::string name = fileName;
  if (!luaRootPath.empty()) name = StringUtil::ReplaceAll(name, luaRootPath, "");
  return "no find luaFile " + name;
}

std::optional<CustomLuaLoader::Bytes> CustomLuaLoader::LoadPBFile(const std::string& fileName) {
  return LoadLuaFileBytes(luaRootPath + fileName);
}

std::optional<CustomLuaLoader::Bytes> CustomLuaLoader::LoadLuaFileBytes(const std::string& fileName) {
  // Only the case is adjusted here: backslashes and a leading slash are not converted, so callers
  // must pass paths already in the form of the keys.
  std::string lower = StringUtil::ToLower(fileName);
  std::string code = IAppEntry::LanguageCode();
  // The channel is lower-cased like the table's keys, so that a channel with capitals finds
  // its override files.
  std::string channel = StringUtil::ToLower(GameVersion::serverChannel);
  if (!channel.empty() && channel != "none" && lower.find("localization/" + code + "/local_cfg") != std::string::npos) {
    std::string over = lower;
    // With language code "en" and channel "Abc", "localization/en/local_cfg/item.lua" is first
    // sought as "localization/en/local_cfg/abc/item.lua"; if that is absent, the plain path below
    // is used.
    over = StringUtil::ReplaceAll(over, "local_cfg/", "local_cfg/" + channel + "/");
    auto it = dicLuaFile.find(over);
    if (it != dicLuaFile.end()) {
      Bytes b = std::move(it->second);
      dicLuaFile.erase(it);
      return b;
    }
  }
  auto it = dicLuaFile.find(lower);
  if (it == dicLuaFile.end()) return std::nullopt;
  Bytes b = std::move(it->second);
  dicLuaFile.erase(it);
  return b;
}
