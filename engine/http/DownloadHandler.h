#pragma once
// Receivers of a web request's body: into memory (bytes or text), into a file, or decoded into an
// asset bundle, an audio clip or a texture when the transfer has ended. Open runs on the main thread
// when the request is sent; Receive and Complete run on the transfer's thread (the HTTP thread or a
// worker), so a receiver touches no script, scene or system state there; Abort and Dispose run on
// the main thread, never while Receive or Complete runs.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"

namespace engine {

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  // Before the first byte; false fails the request with error.
  virtual bool Open(std::string& error) {
    (void)error;
    return true;
  }
  // The length the answer declares (its Content-Length, -1 for none), once its headers are in and
  // before its first byte; false fails the request with error. Not asked of an error page.
  virtual bool Expect(int64_t length, std::string& error) {
    (void)length;
    (void)error;
    return true;
  }
  // A piece of the body; false fails the request with error.
  virtual bool Receive(const uint8_t* data, size_t size, std::string& error) = 0;
  // After the last byte. ok is false when the request failed; the handler then keeps no result.
  // Returning false (with error) fails a request that had succeeded: the body could not be kept.
  virtual bool Complete(bool ok, std::string& error) {
    (void)ok;
    (void)error;
    return true;
  }
  // The request was aborted or failed before its end.
  virtual void Abort() {}
  // Drops what the handler holds (closes its file).
  virtual void Dispose() {}

  // The bytes received, for handlers that keep them in memory.
  virtual const std::vector<uint8_t>& data() const;
  std::string text() const {
    const auto& d = data();
    return std::string(d.begin(), d.end());
  }
};

// Keeps the body in memory. With maxBytes, a body longer than that fails the request: at once when
// its declared length says so, else when its bytes pass it; nothing past the cap is kept.
class DownloadHandlerBuffer : public DownloadHandler {
 public:
  explicit DownloadHandlerBuffer(size_t maxBytes = 0) : maxBytes_(maxBytes) {}
  bool Expect(int64_t length, std::string& error) override;
  bool Receive(const uint8_t* data, size_t size, std::string& error) override;
  void Dispose() override { bytes_.clear(); bytes_.shrink_to_fit(); }
  const std::vector<uint8_t>& data() const override { return bytes_; }
  std::vector<uint8_t> TakeData() { return std::move(bytes_); }
  size_t maxBytes() const { return maxBytes_; }  // 0: no cap

 protected:
  std::vector<uint8_t> bytes_;

 private:
  size_t maxBytes_ = 0;
};

// Streams the body into a file, created empty when the transfer starts. A failed or aborted
// transfer removes the file when removeFileOnAbort is set; so does a file that cannot be flushed or
// closed at the end, which fails the request with the reason. With computeMd5 the MD5 of the bytes
// written is computed as they stream in, so the file need not be read again to check it. With an
// expectedSize (0 or more) the body is that long: a declared length that differs fails the request
// at once, and a body that passes it fails it before a byte beyond the size is written.
class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path, bool removeFileOnAbort = true, bool computeMd5 = false,
                               int64_t expectedSize = -1)
      : path_(std::move(path)), removeFileOnAbort_(removeFileOnAbort), computeMd5_(computeMd5),
        expectedSize_(expectedSize) {}
  ~DownloadHandlerFile() override;
  bool Open(std::string& error) override;
  bool Expect(int64_t length, std::string& error) override;
  bool Receive(const uint8_t* data, size_t size, std::string& error) override;
  bool Complete(bool ok, std::string& error) override;
  void Abort() override;
  void Dispose() override { CloseFile(); }
  const std::string& path() const { return path_; }
  bool removeFileOnAbort() const { return removeFileOnAbort_; }
  // With computeMd5, after a complete transfer whose file was written and flushed: the MD5 of the
  // file's bytes as 32 upper-case hexadecimal digits. Empty otherwise.
  const std::string& md5Hex() const { return md5Hex_; }

 private:
  void CloseFile();
  void FreeDigest();
  std::string path_;
  bool removeFileOnAbort_;
  bool computeMd5_;
  int64_t expectedSize_;
  uint64_t written_ = 0;
  std::FILE* file_ = nullptr;
  void* digest_ = nullptr;  // EVP_MD_CTX while streaming
  std::string md5Hex_;
};

class DownloadHandlerAssetBundle : public DownloadHandlerBuffer {
 public:
  bool Complete(bool ok, std::string& error) override;
  // The bundle made from the body; none when the request failed or the body is not a bundle.
  AssetBundlePtr assetBundle() const { return bundle_; }
  const std::string& bundleError() const { return error_; }
  void Dispose() override {
    DownloadHandlerBuffer::Dispose();
    bundle_.reset();
  }

 private:
  AssetBundlePtr bundle_;
  std::string error_;
};

class DownloadHandlerAudioClip : public DownloadHandlerBuffer {
 public:
  explicit DownloadHandlerAudioClip(AudioType type) : type_(type) {}
  bool Complete(bool ok, std::string& error) override;
  std::shared_ptr<AudioClip> audioClip() const { return clip_; }
  const std::string& decodeError() const { return error_; }

 private:
  AudioType type_;
  std::shared_ptr<AudioClip> clip_;
  std::string error_;
};

class DownloadHandlerTexture : public DownloadHandlerBuffer {
 public:
  bool Complete(bool ok, std::string& error) override;
  std::shared_ptr<Texture2D> texture() const { return texture_; }
  const std::string& decodeError() const { return error_; }

 private:
  std::shared_ptr<Texture2D> texture_;
  std::string error_;
};

}  // namespace engine
