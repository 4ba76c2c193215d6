#include "assets/Helps.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/runtime/Debug.h"

namespace {
std::string Hex(const unsigned char* d, unsigned n) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string s(n * 2, '0');
  for (unsigned i = 0; i < n; ++i) {
    s[2 * i] = kDigits[d[i] >> 4];
    s[2 * i + 1] = kDigits[d[i] & 15];
  }
  return s;
}

std::string Format2(std::string f, const std::string& a, const std::string& b) {
  if (auto p = f.find("{0}"); p != std::string::npos) f.replace(p, 3, a);
  if (auto p = f.find("{1}"); p != std::string::npos) f.replace(p, 3, b);
  return f;
}
}  // namespace

std::shared_ptr<Helps::MD5Hasher> Helps::md5Provider = std::make_shared<Helps::MD5Hasher>();

Helps::MD5Hasher::MD5Hasher() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_) throw std::runtime_error("MD5: out of memory");
  Reset();
}

Helps::MD5Hasher::~MD5Hasher() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Helps::MD5Hasher::Reset() { EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr); }

void Helps::MD5Hasher::Update(const void* data, size_t size) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
}

std::string Helps::MD5Hasher::FinishHex() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), md, &n);
  Reset();
  return Hex(md, n);
}

std::string Helps::GetFileMD5(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return md5Null;
  if (!md5Provider) md5Provider = std::make_shared<MD5Hasher>();
  MD5Hasher& h = *md5Provider;
  h.Reset();
  static thread_local std::vector<unsigned char> buf(1 << 18);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) h.Update(buf.data(), n);
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  std::string hex = h.FinishHex();
  if (bad) {
    engine::Debug::LogError("GetFileMD5: cannot read " + path);
    return md5Null;
  }
  return hex;
}

std::string Helps::GetBytesMD5(const void* data, size_t size) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_Digest(data, size, md, &n, EVP_md5(), nullptr);
  return Hex(md, n);
}

bool Helps::RealExists(std::string checkUrl) {
  const std::string prefix = "file://";
  if (checkUrl.compare(0, prefix.size(), prefix) == 0) checkUrl.erase(0, prefix.size());
  std::error_code ec;
  namespace fs = std::filesystem;
  fs::path p(checkUrl);
  if (!fs::exists(p, ec)) return false;
  fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  std::string want = p.filename().string();
  std::string found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != want.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(want[i]));
    if (!same) continue;
    found = (p.parent_path().empty() ? fs::path(name) : p.parent_path() / name).string();
    if (name == want) break;
  }
  for (auto& c : found)
    if (c == '\\') c = '/';
  if (found == checkUrl) return true;
  engine::Debug::LogError(Format2("路径大小写拼写错误：{0}，真实路径：{1}", checkUrl, found));
  return false;
}

bool Helps::ContainerAlpha(const engine::Texture2D* texture) {
  if (!texture) return false;
  for (const auto& px : texture->GetPixels32())
    if (px.a != 255) return true;
  return false;
}
