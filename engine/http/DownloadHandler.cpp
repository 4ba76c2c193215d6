#include "engine/http/DownloadHandler.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

const std::vector<uint8_t>& DownloadHandler::data() const {
  static const std::vector<uint8_t> empty;
  return empty;
}

bool DownloadHandlerBuffer::Receive(const uint8_t* data, size_t size, std::string&) {
  bytes_.insert(bytes_.end(), data, data + size);
  return true;
}

bool DownloadHandlerFile::Open(std::string& error) {
  CloseFile();
  std::error_code ec;
  auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error = "cannot create " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::Receive(const uint8_t* data, size_t size, std::string& error) {
  if (!file_) {
    error = "file writer closed: " + path_;
    return false;
  }
  if (std::fwrite(data, 1, size, file_) != size) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void DownloadHandlerFile::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void DownloadHandlerFile::Complete(bool ok) {
  if (file_ && std::fflush(file_) != 0) ok = false;
  CloseFile();
  if (!ok && removeFileOnAbort_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

void DownloadHandlerFile::Abort() {
  CloseFile();
  if (removeFileOnAbort_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

void DownloadHandlerAssetBundle::Complete(bool ok) {
  if (!ok) return;
  bundle_ = AssetBundle::LoadFromMemory(std::move(bytes_), &error_);
  bytes_.clear();
}

void DownloadHandlerAudioClip::Complete(bool ok) {
  if (ok) clip_ = AudioClip::Decode(type_, bytes_.data(), bytes_.size(), &error_);
}

void DownloadHandlerTexture::Complete(bool ok) {
  if (ok) texture_ = Texture2D::Decode(bytes_.data(), bytes_.size(), &error_);
}

}  // namespace engine
