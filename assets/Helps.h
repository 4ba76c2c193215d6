#pragma once
// File helpers of the asset side: MD5 digests of files and bytes, the letter-case check of a path,
// the transparency test of a texture, and the RSA encryption of the login data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

class Helps {
 public:
  // An MD5 hasher (OpenSSL), for one thread at a time. md5Provider is the shared one, used by
  // GetFileMD5 on the main thread (main thread only, like the scripts that may replace it); on
  // another thread GetFileMD5 uses a hasher of that thread's own.
  class MD5Hasher {
   public:
    MD5Hasher();
    ~MD5Hasher();
    MD5Hasher(const MD5Hasher&) = delete;
    MD5Hasher& operator=(const MD5Hasher&) = delete;
    void Reset();
    void Update(const void* data, size_t size);
    // 32 upper-case hexadecimal digits; the hasher is reset afterwards.
    std::string FinishHex();

   private:
    void* ctx_;
  };

  static inline const std::string md5Null = "[null]";
  static std::shared_ptr<MD5Hasher> md5Provider;

  // MD5 of the file's bytes as 32 upper-case hexadecimal digits; "[null]" when there is no file.
  static std::string GetFileMD5(const std::string& path);
  static std::string GetBytesMD5(const void* data, size_t size);
  // Whether a file exists under exactly this path, letter case included.
  static bool RealExists(std::string checkUrl);
  // Whether any pixel of the texture is not fully opaque; false for no texture.
  static bool ContainerAlpha(const engine::Texture2D* texture);

  // The login encryption key: an RSA public key as <RSAKeyValue> with Base64 <Modulus> and
  // <Exponent>. Starts as the build setting CLIENT_LOGIN_RSA_PUBLIC_KEY; must match the game
  // server's private key.
  static std::string loginPublicKey;
  // "0" with fewer than 13 fields split at "'", "1" when field 7 is over 20 UTF-8 bytes, "2" when
  // field 11 is, else RSAEncrypt(content).
  static std::string checkLoginData(const std::string& content);
  // The bytes of content encrypted with loginPublicKey (RSA, PKCS #1 v1.5 padding), as Base64.
  // Throws std::runtime_error with the cipher's error (a content longer than one block, a bad key).
  static std::string RSAEncrypt(const std::string& content);
  // Base64 content decrypted with a private key in the same XML form (adding <P>, <Q>, <DP>, <DQ>,
  // <InverseQ>, <D>). The scripts reach it too; the key is always the caller's, none is built in.
  static std::string RSADecrypt(const std::string& privatekey, const std::string& content);
};
