/*
 * Encrypts or decrypts a whole buffer in one call, with a DES-CBC cipher that is fetched once and
 * kept until the process ends.
 */
#include "engine/runtime/Des.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <stdexcept>

namespace engine {

namespace {

struct DesContext {
  OSSL_LIB_CTX* ctx = nullptr;
  OSSL_PROVIDER* legacy = nullptr;
  OSSL_PROVIDER* base = nullptr;
  EVP_CIPHER* cipher = nullptr;
  DesContext() {
    ctx = OSSL_LIB_CTX_new();
    if (!ctx) return;
    legacy = OSSL_PROVIDER_load(ctx, "legacy");
    // Loading a provider by hand stops OpenSSL from falling back to the default one, so that is
    // loaded as well.
    base = OSSL_PROVIDER_load(ctx, "default");
    cipher = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
  }
  ~DesContext() {
    // Released in reverse order of use: the cipher, then the providers, then the context they
    // belong to.
    EVP_CIPHER_free(cipher);
    if (legacy) OSSL_PROVIDER_unload(legacy);
    if (base) OSSL_PROVIDER_unload(base);
    OSSL_LIB_CTX_free(ctx);
  }
};

const EVP_CIPHER* DesCbc() {
  static DesContext des;
  // The static is built once, so a failed fetch makes every later call throw too.
  if (!des.cipher) throw std::runtime_error("DES-CBC is not available (OpenSSL legacy provider)");
  return des.cipher;
}

}  // namespace

std::vector<uint8_t> Des::CbcPkcs7(const std::vector<uint8_t>& data, const uint8_t* key, const uint8_t* iv,
                                   bool encrypt) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), DesCbc(), key, iv, encrypt ? 1 : 0, nullptr) != 1)
    throw std::runtime_error("DES: cannot initialise the cipher");
  // Padding adds 1 to 8 bytes when encrypting: 5 bytes become 8, and 16 become 24.
  std::vector<uint8_t> out(data.size() + 16);
  int n = 0, tail = 0;
  // When decrypting, Update holds back the last block and Final checks and strips its padding: 24
  // bytes yield 16 from Update and 0 to 7 from Final.
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
    throw std::runtime_error(encrypt ? "DES: encryption failed" : "DES: bad data or padding");
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

}  // namespace engine
