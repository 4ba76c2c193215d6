#pragma once
// A fresh temporary folder for one test, removed with everything in it when the object goes.
#include <string>

namespace test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Absolute path, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string file(const std::string& relative) const;
  // Writes a file (creating folders) and returns its path.
  std::string Write(const std::string& relative, const std::string& content) const;
  // The whole file, or "" when it cannot be read.
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace test
