#pragma once
// The replaceable file loader: every do-file, every require and the base library read their
// script files through the current loader.
#include <optional>
#include <string>

namespace engine::lua {

class FileLoader {
 public:
  // The newest loader becomes the current one; destroying it clears it.
  FileLoader();
  virtual ~FileLoader();
  FileLoader(const FileLoader&) = delete;
  FileLoader& operator=(const FileLoader&) = delete;

  // The bytes of the script file, or none when it is missing.
  virtual std::optional<std::string> ReadFile(const std::string& fileName) = 0;
  // The message for a missing file.
  virtual std::string FindFileError(const std::string& fileName) { return "cannot find file " + fileName; }

  static FileLoader* Instance();

 private:
  static FileLoader* instance_;
};

}  // namespace engine::lua
