/*
 * Takes a response body piece by piece and keeps it in memory or in a file, or decodes it at the
 * end. A transfer goes through Open, Expect, Receive for each piece, then Complete; Abort ends it
 * early. The memory handlers share bytes_, which the bundle, audio and texture handlers decode in
 * Complete. The file handler carries an open file and an optional running MD5 from Open to
 * Complete.
 */
#include "engine/http/DownloadHandler.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/StringUtil.h"

namespace engine {

const std::vector<uint8_t>& DownloadHandler::data() const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<uint8_t> empty;
  return empty;
}

bool DownloadHandlerBuffer::Expect(int64_t length, std::string& error) {
  // The negative test must come before the cast, which would turn an undeclared length of -1 into
  // a huge number.
  if (maxBytes_ == 0 || length < 0 || static_cast<uint64_t>(length) <= maxBytes_) return true;
  error = "Response too large: its length " + std::to_string(length) + " is more than the cap of " +
          std::to_string(maxBytes_) + " bytes";
  return false;
}

bool DownloadHandlerBuffer::Receive(const uint8_t* data, size_t size, std::string& error) {
  // Subtracting avoids the overflow that adding the sizes could cause, and can't wrap because
  // accepted pieces never take bytes_ past the cap. With a cap of 10 and 8 bytes held, a piece of
  // 3 is refused whole.
  if (maxBytes_ > 0 && size > maxBytes_ - bytes_.size()) {
    error = "Response too large: more than the cap of " + std::to_string(maxBytes_) + " bytes";
    return false;
  }
  bytes_.insert(bytes_.end(), data, data + size);
  return true;
}

// Releases the file and the digest but leaves the file on disk; only Complete and Abort remove it.
DownloadHandlerFile::~DownloadHandlerFile() {
  CloseFile();
  FreeDigest();
}

void DownloadHandlerFile::FreeDigest() {
  // OpenSSL accepts null here, and clearing digest_ makes repeated calls harmless.
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(digest_));
  digest_ = nullptr;
}

bool DownloadHandlerFile::Open(std::string& error) {
  CloseFile();
  FreeDigest();
  md5Hex_.clear();
  written_ = 0;
  std::error_code ec;
  auto parent = std::filesystem::path(path_).parent_path();
  // A failure here isn't reported on its own: the fopen below then fails and gives the reason.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error = "cannot create " + path_ + ": " + std::strerror(errno);
    return false;
  }
  if (computeMd5_) {
    auto* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) {
      EVP_MD_CTX_free(ctx);
      CloseFile();
      error = "cannot start MD5 for " + path_;
      return false;
    }
    digest_ = ctx;
  }
  return true;
}

bool DownloadHandlerFile::Expect(int64_t length, std::string& error) {
  if (expectedSize_ < 0 || length < 0 || length == expectedSize_) return true;
  error = "Response length " + std::to_string(length) + " differs from the expected " + std::to_string(expectedSize_) +
          " bytes of " + path_;
  return false;
}

bool DownloadHandlerFile::Receive(const uint8_t* data, size_t size, std::string& error) {
  if (!file_) {
    error = "file writer closed: " + path_;
    return false;
  }
  // written_ never passes expectedSize_, so the difference can't wrap. With 100 expected and 90
  // written, a piece of 11 is refused before any of it reaches the file.
  if (expectedSize_ >= 0 && size > static_cast<uint64_t>(expectedSize_) - written_) {
    error = "Response longer than the expected " + std::to_string(expectedSize_) + " bytes of " + path_;
    return false;
  }
  written_ += size;
  if (std::fwrite(data, 1, size, file_) != size) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  // Comes after the write, so the digest takes in only pieces that were written in full.
  if (digest_ && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(digest_), data, size) != 1) {
    error = "MD5 failed for " + path_;
    return false;
  }
  return true;
}

void DownloadHandlerFile::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool DownloadHandlerFile::Complete(bool ok, std::string& error) {
  bool kept = true;
  // Happens when Dispose has closed the file before the transfer ended.
  if (ok && !file_) {
    error = "file writer closed: " + path_;
    kept = false;
  }
  // Buffered bytes may reach the disk only at the flush or the close, so a full disk can first
  // show up here. The "ok && kept" tests keep the first reason and don't overwrite the error of a
  // request that had already failed.
  if (file_ && std::fflush(file_) != 0) {
    if (ok && kept) error = "cannot write " + path_ + ": " + std::strerror(errno);
    kept = false;
  }
  if (file_ && std::fclose(file_) != 0) {
    if (ok && kept) error = "cannot close " + path_ + ": " + std::strerror(errno);
    kept = false;
  }
  // Cleared even when fclose failed, since the stream can't be used after that call.
  file_ = nullptr;
  // From here ok covers both the transfer and the file, so a failed flush also skips the MD5 and
  // removes the file.
  ok = ok && kept;
  if (ok && digest_) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(digest_), md, &n) == 1) md5Hex_ = StringUtil::Hex(md, n);
  }
  FreeDigest();
  if (!ok && removeFileOnAbort_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  // Returns kept, not ok: a request that had already failed gets false only if the file failed as
  // well.
  return kept;
}

void DownloadHandlerFile::Abort() {
  // The file is closed before it is removed because some platforms refuse to delete an open file.
  CloseFile();
  FreeDigest();
  md5Hex_.clear();
  if (removeFileOnAbort_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

// A body that does not decode leaves the request a success without a result (the receiver says why).
// Parsed on the transfer's thread; its scenes become loadable on the main thread, at the drain that
// completes the request (this post comes before the request's own).
bool DownloadHandlerAssetBundle::Complete(bool ok, std::string&) {
  if (!ok) return true;
  // The body is moved to the parser instead of copied; the clear below puts the moved-from vector
  // into a known empty state.
  bundle_ = AssetBundle::ParseFromMemory(std::move(bytes_), &error_);
  bytes_.clear();
  // The weak pointer keeps the queued post from holding the bundle: if its owners drop it first,
  // no scenes are offered.
  if (bundle_)
    MainThreadQueue::Post([weak = std::weak_ptr<AssetBundle>(bundle_)] {
      if (AssetBundlePtr b = weak.lock()) b->OfferScenes();
    });
  return true;
}

bool DownloadHandlerAudioClip::Complete(bool ok, std::string&) {
  // Unlike the bundle handler, this leaves bytes_ in place, so data() still gives the encoded
  // body. A failed decode shows as a null clip with the reason in error_, while the request still
  // succeeds.
  if (ok) clip_ = AudioClip::Decode(type_, bytes_.data(), bytes_.size(), &error_);
  return true;
}

bool DownloadHandlerTexture::Complete(bool ok, std::string&) {
  // After a failed request nothing is decoded, so both texture_ and error_ stay as they were.
  if (ok) texture_ = Texture2D::Decode(bytes_.data(), bytes_.size(), &error_);
  return true;
}

}  // namespace engine
