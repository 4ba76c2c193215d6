#pragma once
// The cache copies that the start reads ("Lua.txt", "Conf/data.txt", "localGameConfig.txt"),
// used only when the verified records vouch for their bytes (UpdateAssetHelp::CheckCachedFile).
#include <string>
#include <vector>

class CachedFiles {
 public:
  // The cache copy of a file under its MD5 file name; empty when the cache holds none.
  static std::string CachePath(const std::string& fileName);
  // For each file that the shared loader holds and that the cache has a copy of: the held bytes
  // are checked; a refused copy (deleted by the check) is dropped from the loader, so the start
  // goes on as after a failed load of that file. False when one was refused.
  static bool CheckLoaded(const std::vector<std::string>& fileNames);
};
