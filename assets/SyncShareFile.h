#pragma once
// Developer tool: copies the shared script files and the exported table files from the folders
// beside the project into the project, file by file, when the project's copy is missing or differs.
#include <string>
#include <vector>

struct SyncShareInfo {
  std::string from;   // source folder
  std::string to;     // target folder
  std::string fileP;  // file name pattern ("*.lua")
};

class SyncShareFile {
 public:
  // The project's folder name that the data path must contain.
  static inline const std::string projectFolder = "Vorquent";

  static inline std::vector<SyncShareInfo> syncShareInfos;
  static inline bool canSync = false;

  // Takes the folder pairs whose source and target both exist.
  static void Init();
  // Init, then syncs every pair; the relative paths of the copied files.
  static std::vector<std::string> SyncFiles();
  // Copies the matching files of one pair (subfolders included) that are missing or differ.
  static void SyncOne(const SyncShareInfo& info, std::vector<std::string>& copied);
  // Wildcards over a file name, by fnmatch(3): "*", "?" and "[...]"; a backslash is literal.
  static bool MatchPattern(const std::string& name, const std::string& pattern);
};
