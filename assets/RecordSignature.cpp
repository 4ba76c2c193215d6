/*
 * Checks and makes detached Ed25519 signatures through OpenSSL's EVP calls. The public key and the
 * unsigned-record switch are process-wide values that start from the build settings, and a check
 * uses whatever they hold at that moment. Accept turns the outcome of Verify into a yes or no with
 * a log line, while Sign and PublicKeyHexOf start from a PEM private key and give what Verify and
 * SetPublicKeyHex take. Checking reports failure by its result; the private-key side throws.
 */
#include "assets/RecordSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/runtime/Debug.h"

namespace {

const std::string kBuildKey = CLIENT_RECORD_PUBLIC_KEY;
const bool kBuildAllowUnsigned = CLIENT_ALLOW_UNSIGNED_RECORDS;

// Copied from kBuildKey on the first call. Setters change only this copy, so ResetForTest can
// still restore the constant.
std::string& Key() {
  static std::string key = kBuildKey;
  return key;
}
bool& Allow() {
  static bool allow = kBuildAllowUnsigned;
  return allow;
}

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, KeyFree>;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte, so "1f" gives 1 * 16 + 15 = 31, and an odd length is refused. Empty
// text succeeds with no bytes, so the caller must check the size itself.
bool FromHex(const std::string& hex, std::vector<unsigned char>* out) {
  if (hex.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int a = HexDigit(hex[i]), b = HexDigit(hex[i + 1]);
    if (a < 0 || b < 0) return false;
    out->push_back(static_cast<unsigned char>(a * 16 + b));
  }
  return true;
}

Pkey ReadPrivateKey(const std::string& pem) {
  // The BIO reads the PEM text in place without copying it, so `pem` must outlive it.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) throw std::runtime_error("RecordSignature: out of memory");
  Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  // The PEM reader also accepts other key types, such as RSA, so the type is checked separately.
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
    throw std::runtime_error("RecordSignature: not an Ed25519 private key in PEM form");
  return key;
}

}  // namespace

RecordSignature::Outcome RecordSignature::Verify(std::string_view record, const std::optional<std::string>& signature,
                                                 std::string* why) {
  auto fail = [&](Outcome o, const std::string& text) {
    if (why) *why = text;
    return o;
  };
  // Tested before the key is read: an absent signature stays Missing even when the key is
  // malformed, and Accept relies on that distinction.
  if (!signature) return fail(Outcome::Missing, "no signature");
  std::vector<unsigned char> raw;
  if (!FromHex(Key(), &raw) || raw.size() != 32) return fail(Outcome::Invalid, "the record public key is not 32 bytes of hex");
  if (signature->size() != 64) return fail(Outcome::Invalid, "the signature is not 64 bytes");
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()));
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return fail(Outcome::Invalid, "the record public key cannot be read");
  // The digest argument is null because Ed25519 does its own hashing; OpenSSL refuses a named
  // digest here.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return fail(Outcome::Invalid, "verification cannot start");
  int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(record.data()), record.size());
  // Only 1 means a match. A mismatch gives 0 and other errors may be negative, so a plain truth
  // test would let errors through.
  if (ok != 1) return fail(Outcome::Invalid, "the signature does not match the record");
  if (why) why->clear();
  return Outcome::Valid;
}

bool RecordSignature::Accept(std::string_view record, const std::optional<std::string>& signature,
                             const std::string& url) {
  std::string why;
  Outcome o = Verify(record, signature, &why);
  if (o == Outcome::Valid) return true;
  // Invalid never enters this branch, so the development switch cannot excuse a wrong signature.
  if (o == Outcome::Missing && allowUnsigned()) {
    engine::Debug::LogWarning("unsigned record accepted (development setting), url = " + url);
    return true;
  }
  engine::Debug::LogError("record refused, url = " + url + ", error = " + why);
  return false;
}

std::string RecordSignature::Sign(std::string_view record, const std::string& privateKeyPem) {
  Pkey key = ReadPrivateKey(privateKeyPem);
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    throw std::runtime_error("RecordSignature: signing cannot start");
  size_t len = 0;
  const auto* tbs = reinterpret_cast<const unsigned char*>(record.data());
  // With a null buffer this call only reports the length needed; the second call signs into a
  // buffer of that size.
  if (EVP_DigestSign(ctx.get(), nullptr, &len, tbs, record.size()) != 1)
    throw std::runtime_error("RecordSignature: signing failed");
  std::string sig(len, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, tbs, record.size()) != 1)
    throw std::runtime_error("RecordSignature: signing failed");
  sig.resize(len);
  return sig;
}

std::string RecordSignature::PublicKeyHexOf(const std::string& privateKeyPem) {
  Pkey key = ReadPrivateKey(privateKeyPem);
  unsigned char raw[32];
  size_t len = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key.get(), raw, &len) != 1 || len != 32)
    throw std::runtime_error("RecordSignature: no public half");
  static const char* d = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < len; ++i) {
    // High four bits first, the order FromHex reads: byte 31 becomes "1" then "f".
    hex += d[raw[i] >> 4];
    hex += d[raw[i] & 15];
  }
  return hex;
}

const std::string& RecordSignature::publicKeyHex() { return Key(); }
void RecordSignature::SetPublicKeyHex(const std::string& hex) { Key() = hex; }
bool RecordSignature::allowUnsigned() { return Allow(); }
void RecordSignature::SetAllowUnsigned(bool allow) { Allow() = allow; }
void RecordSignature::ResetForTest() {
  Key() = kBuildKey;
  Allow() = kBuildAllowUnsigned;
}
