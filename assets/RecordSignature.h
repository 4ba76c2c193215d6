#pragma once
// Detached Ed25519 signatures of the version records the resource server gives ("version.dat.sig"
// beside "version.dat", "appVersion.dat.sig" beside the app record). A record is trusted only
// when its signature verifies with the build's public key (CLIENT_RECORD_PUBLIC_KEY, 32 bytes in
// hex) before it is decoded. Uses OpenSSL (EVP_DigestVerify with an ED25519 key).
#include <optional>
#include <string>
#include <string_view>

class RecordSignature {
 public:
  enum class Outcome { Valid, Missing, Invalid };

  // The name of a record's signature file: the record's name followed by ".sig".
  static inline const std::string sigSuffix = ".sig";

  // Valid when `signature` is the 64-byte Ed25519 signature of `record` under the public key;
  // Missing when there is none; Invalid otherwise (also for a key that cannot be read). `why`
  // says what failed.
  static Outcome Verify(std::string_view record, const std::optional<std::string>& signature,
                        std::string* why = nullptr);
  // Verify, then the development rule: a missing signature is accepted (with a warning) only
  // while allowUnsigned() is on; a wrong one never. Logs an error naming `url` when refused.
  static bool Accept(std::string_view record, const std::optional<std::string>& signature, const std::string& url);

  // The signature of `record` with an Ed25519 private key in PEM form (the packer, tests).
  // Throws std::runtime_error when the key cannot be read or signing fails.
  static std::string Sign(std::string_view record, const std::string& privateKeyPem);
  // The raw public half of an Ed25519 private key in PEM form, in lower-case hex.
  static std::string PublicKeyHexOf(const std::string& privateKeyPem);

  // The public key in use (hex); starts as the build setting.
  static const std::string& publicKeyHex();
  static void SetPublicKeyHex(const std::string& hex);  // tests
  // CLIENT_ALLOW_UNSIGNED_RECORDS (off by default).
  static bool allowUnsigned();
  static void SetAllowUnsigned(bool allow);  // tests
  // Back to the build settings (tests).
  static void ResetForTest();
};
