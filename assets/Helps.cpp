/*
 * Computes MD5 digests of files and buffers, checks that a file name exists with the exact case
 * given, looks for transparency in a texture, and encrypts login data with RSA through OpenSSL.
 * For a login, checkLoginData tests the field lengths and passes the whole text to RSAEncrypt,
 * which builds a key from XML, encrypts and returns Base64; RSADecrypt goes the opposite way with
 * a private key. OpenSSL failures in the RSA path are thrown as runtime_error, while file problems
 * come back as md5Null or false.
 */
#include "assets/Helps.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/StringUtil.h"

namespace {
// Logs nothing: the caller gets the cipher's error text.
[[noreturn]] void ThrowSsl(const std::string& what) {
  // The queue is emptied even after the first text is kept; entries left behind would be reported
  // as the cause of a later failure on this thread.
  std::string detail;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (detail.empty()) detail = buf;  // the first entry names the cause
  }
  throw std::runtime_error(what + (detail.empty() ? std::string() : ": " + detail));
}

std::string Base64Encode(const unsigned char* d, size_t n) {
  // Each started group of 3 bytes takes 4 characters: 5 bytes give 4 * ((5 + 2) / 3) = 8. The zero
  // that EVP_EncodeBlock adds falls on the string's own terminator.
  std::string out(4 * ((n + 2) / 3), '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), d, static_cast<int>(n));
  out.resize(len < 0 ? 0 : static_cast<size_t>(len));
  return out;
}

// Base64 with padding and white space; throws on anything else.
std::vector<unsigned char> Base64Decode(const std::string& text, const std::string& what) {
  // An upper bound, since 4 characters give at most 3 bytes and the extra 3 cover the rounding:
  // 344 characters reserve 261 bytes. The real length is set at the end.
  std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
  EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
  if (!ctx) ThrowSsl(what);
  EVP_DecodeInit(ctx);
  int n = 0, tail = 0;
  int rc = EVP_DecodeUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
  // The final step rejects an incomplete last group, so it must run before the result is accepted.
  // The context is freed before the throw below.
  if (rc >= 0) rc = EVP_DecodeFinal(ctx, out.data() + n, &tail);
  EVP_ENCODE_CTX_free(ctx);
  if (rc < 0) throw std::runtime_error(what + ": invalid Base64");
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

// The Base64 text of <tag>...</tag> in an XML key; empty when absent.
std::string XmlValue(const std::string& xml, const std::string& tag) {
  // The brackets are part of the search, so looking for D does not stop at DP. The match is plain
  // text: a tag with attributes is not found, and a missing end tag counts as absent.
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  size_t a = xml.find(open);
  if (a == std::string::npos) return {};
  a += open.size();
  size_t b = xml.find(close, a);
  return b == std::string::npos ? std::string() : xml.substr(a, b - a);
}

// Lets unique_ptr release the OpenSSL handle when a later step throws.
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// An RSA key from the XML key-value form: public (Modulus, Exponent) or with its private parts.
PkeyPtr KeyFromXml(const std::string& xml, bool isPrivate) {
  // Pairs an XML tag with the OpenSSL parameter that takes its number.
  struct Part {
    const char* tag;
    const char* param;
  };
  static const Part kPublic[] = {{"Modulus", OSSL_PKEY_PARAM_RSA_N}, {"Exponent", OSSL_PKEY_PARAM_RSA_E}};
  // With isPrivate set all of these are required; one that is absent or empty makes the whole key
  // fail with its tag in the message.
  static const Part kPrivate[] = {{"D", OSSL_PKEY_PARAM_RSA_D},
                                  {"P", OSSL_PKEY_PARAM_RSA_FACTOR1},
                                  {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2},
                                  {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1},
                                  {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2},
                                  {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1}};
  // The builder keeps pointers to these numbers and reads them in OSSL_PARAM_BLD_to_param, so they
  // must not be freed as soon as they are pushed.
  std::vector<BIGNUM*> nums;
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  // Captures by reference, so it frees whatever exists when it runs; the OpenSSL functions accept
  // null. BN_clear_free also wipes the numbers, which may be private key parts.
  auto cleanup = [&] {
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    for (BIGNUM* b : nums) BN_clear_free(b);
  };
  try {
    if (!bld) ThrowSsl("RSA key");
    auto add = [&](const Part& part) {
      std::string text = XmlValue(xml, part.tag);
      if (text.empty()) throw std::runtime_error(std::string("RSA key: no ") + part.tag + " in the XML key");
      auto bytes = Base64Decode(text, std::string("RSA key ") + part.tag);
      BIGNUM* bn = BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
      if (!bn) ThrowSsl("RSA key");
      // Stored before the push, so that cleanup frees the number if the push fails.
      nums.push_back(bn);
      if (!OSSL_PARAM_BLD_push_BN(bld, part.param, bn)) ThrowSsl("RSA key");
    };
    for (const auto& part : kPublic) add(part);
    if (isPrivate)
      for (const auto& part : kPrivate) add(part);
    params = OSSL_PARAM_BLD_to_param(bld);
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    // The order of the tests matters: each call runs only if the handles before it exist. The
    // finished key holds its own data, which is why the parameters can be freed before it is
    // returned.
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params) <= 0)
      ThrowSsl("RSA key");
    cleanup();
    return PkeyPtr(key);
  } catch (...) {
    cleanup();
    throw;
  }
}

}  // namespace

std::shared_ptr<Helps::MD5Hasher> Helps::md5Provider = std::make_shared<Helps::MD5Hasher>();

// Initialises the digest as well, so Update can be called right after construction.
Helps::MD5Hasher::MD5Hasher() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_) throw std::runtime_error("MD5: out of memory");
  Reset();
}

Helps::MD5Hasher::~MD5Hasher() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Helps::MD5Hasher::Reset() { EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr); }

void Helps::MD5Hasher::Update(const void* data, size_t size) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
}

// A finished context accepts no more data until it is initialised again, hence the Reset; the
// hasher is then ready for the next digest.
std::string Helps::MD5Hasher::FinishHex() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), md, &n);
  Reset();
  return engine::StringUtil::Hex(md, n);
}

// Reads the file in blocks, so its size does not matter for memory. A file that cannot be opened
// gives md5Null without a log entry, unlike the failures further down.
std::string Helps::GetFileMD5(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return md5Null;
  // The shared hasher (the scripts may replace it) serves the main thread; another thread (a
  // worker digesting a file) uses one of its own.
  std::shared_ptr<MD5Hasher> hasher;
  if (engine::MainThreadQueue::IsMainThread()) {
    if (!md5Provider) md5Provider = std::make_shared<MD5Hasher>();
    hasher = md5Provider;
  } else {
    static thread_local std::shared_ptr<MD5Hasher> own = std::make_shared<MD5Hasher>();
    hasher = own;
  }
  MD5Hasher& h = *hasher;
  // Discards anything fed to the shared hasher earlier, which would otherwise become part of this
  // file's digest.
  h.Reset();
  // Page-aligned: the kernel copies into a buffer that is off a cache-line boundary (as a large
  // malloc block is) at half the speed.
  constexpr size_t kBuf = 1 << 18;
  // aligned_alloc needs a size that is a multiple of the alignment: 262144 is 64 * 4096. The
  // buffer is allocated once per thread and reused by later calls.
  static thread_local std::unique_ptr<unsigned char, void (*)(void*)> buf(
      static_cast<unsigned char*>(std::aligned_alloc(4096, kBuf)), &std::free);
  if (!buf) {
    std::fclose(f);
    engine::Debug::LogError("GetFileMD5: out of memory for " + path);
    return md5Null;
  }
  size_t n;
  while ((n = std::fread(buf.get(), 1, kBuf, f)) > 0) h.Update(buf.get(), n);
  // fread returns 0 both at the end and on an error, so only ferror tells a complete file from a
  // broken read. It must be asked before the file is closed.
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  std::string hex = h.FinishHex();
  if (bad) {
    engine::Debug::LogError("GetFileMD5: cannot read " + path);
    return md5Null;
  }
  return hex;
}

// Uses a one-shot digest and leaves md5Provider alone, so it does not disturb data being fed to
// the shared hasher.
std::string Helps::GetBytesMD5(const void* data, size_t size) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_Digest(data, size, md, &n, EVP_md5(), nullptr);
  return engine::StringUtil::Hex(md, n);
}

// On a file system that ignores case, a wrongly cased name still opens, so the directory is
// searched for the real spelling. Asking for "ui/Icon.png" when the disk has "ui/icon.png" logs
// both and returns false. Only the last part of the path is compared with the disk; the folders
// are taken as given.
bool Helps::RealExists(std::string checkUrl) {
  const std::string prefix = "file://";
  if (checkUrl.compare(0, prefix.size(), prefix) == 0) checkUrl.erase(0, prefix.size());
  std::error_code ec;
  namespace fs = std::filesystem;
  fs::path p(checkUrl);
  if (!fs::exists(p, ec)) return false;
  // A bare name is looked up in the current directory, but the result is built without "./" so
  // that it can equal the input.
  fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  std::string want = p.filename().string();
  const std::string lowerWant = engine::StringUtil::ToLower(want);
  std::string found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != want.size() || engine::StringUtil::ToLower(name) != lowerWant) continue;
    found = (p.parent_path().empty() ? fs::path(name) : p.parent_path() / name).string();
    // An exact match ends the search. A name differing only in case is kept but does not end it,
    // as the exact one may still follow.
    if (name == want) break;
  }
  for (auto& c : found)
    if (c == '\\') c = '/';
  if (found == checkUrl) return true;
  engine::Debug::LogError(engine::StringUtil::Format("路径大小写拼写错误：{0}，真实路径：{1}", checkUrl, found));
  return false;
}

// Stops at the first pixel that is not fully opaque. A null texture gives the same answer as an
// opaque one.
bool Helps::ContainerAlpha(const engine::Texture2D* texture) {
  if (!texture) return false;
  for (const auto& px : texture->GetPixels32())
    if (px.a != 255) return true;
  return false;
}

// The start value is the build setting CLIENT_LOGIN_RSA_PUBLIC_KEY.
std::string Helps::loginPublicKey = CLIENT_LOGIN_RSA_PUBLIC_KEY;

// Returns "0", "1" or "2" for the first check that fails, else the Base64 cipher text of the
// unchanged content. Errors from RSAEncrypt pass through as exceptions.
std::string Helps::checkLoginData(const std::string& content) {
  // Starts with one empty field, so back() is valid from the first character. Each apostrophe
  // opens a new field, even an empty one: 12 apostrophes make the 13 fields required below.
  std::vector<std::string> fields(1);
  for (char c : content) {
    if (c == '\'') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (fields.size() < 13) return "0";
  // The limit counts bytes, not characters: 20 pass, while seven characters of three bytes each
  // make 21 and are refused.
  if (fields[7].size() > 20) return "1";
  if (fields[11].size() > 20) return "2";
  return RSAEncrypt(content);
}

// The key is parsed anew on each call, so a changed loginPublicKey applies from the next one. PKCS
// #1 padding takes at least 11 bytes, so a 2048-bit key holds 256 - 11 = 245 bytes of content and
// longer input throws. The padding is random, so equal content gives different results.
std::string Helps::RSAEncrypt(const std::string& content) {
  PkeyPtr key = KeyFromXml(loginPublicKey, false);
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
  size_t len = 0;
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
    ThrowSsl("RSAEncrypt");
  const auto* in = reinterpret_cast<const unsigned char*>(content.data());
  // With a null output the call only reports the size needed; the second call does the encryption.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &len, in, content.size()) <= 0) ThrowSsl("RSAEncrypt");
  std::vector<unsigned char> out(len);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &len, in, content.size()) <= 0) ThrowSsl("RSAEncrypt");
  return Base64Encode(out.data(), len);
}

std::string Helps::RSADecrypt(const std::string& privatekey, const std::string& content) {
  PkeyPtr key = KeyFromXml(privatekey, true);
  auto cipher = Base64Decode(content, "RSADecrypt");
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
  size_t len = 0;
  // The padding has to be the same as in RSAEncrypt, or its output could not be read back.
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_decrypt(ctx.get(), nullptr, &len, cipher.data(), cipher.size()) <= 0)
    ThrowSsl("RSADecrypt");
  std::vector<unsigned char> out(len);
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &len, cipher.data(), cipher.size()) <= 0) ThrowSsl("RSADecrypt");
  // The size query gave an upper bound, and the second call set len to the real length: with a
  // 2048-bit key, "hello" leaves len at 5 in a larger buffer. Passing len also keeps zero bytes in
  // the text.
  return std::string(reinterpret_cast<const char*>(out.data()), len);
}
