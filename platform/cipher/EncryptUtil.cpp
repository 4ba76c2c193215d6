#include "platform/cipher/EncryptUtil.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <mutex>
#include <stdexcept>

#include "engine/runtime/Base64.h"
#include "engine/runtime/Md5.h"
#include "engine/runtime/StringUtil.h"

namespace {

std::array<uint32_t, 4> KeyFromHex(const char* hex) {
  std::string bytes;
  std::array<uint32_t, 4> k{};
  if (!engine::StringUtil::FromHex(hex, bytes) || bytes.size() != 16) return k;
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) k[i] = (k[i] << 8) | static_cast<uint8_t>(bytes[i * 4 + b]);
  return k;
}

uint32_t WordFromHex(const char* hex) {
  std::string bytes;
  if (!engine::StringUtil::FromHex(hex, bytes) || bytes.size() != 4) return 0;
  uint32_t v = 0;
  for (char c : bytes) v = (v << 8) | static_cast<uint8_t>(c);
  return v;
}

// Single DES comes from OpenSSL's legacy provider, loaded into a library context of its own so the
// rest of the program keeps the default providers only.
struct DesContext {
  OSSL_LIB_CTX* ctx = nullptr;
  EVP_CIPHER* cipher = nullptr;
  DesContext() {
    ctx = OSSL_LIB_CTX_new();
    if (!ctx) return;
    OSSL_PROVIDER_load(ctx, "legacy");
    OSSL_PROVIDER_load(ctx, "default");
    cipher = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
  }
  ~DesContext() {
    EVP_CIPHER_free(cipher);
    OSSL_LIB_CTX_free(ctx);
  }
};

const EVP_CIPHER* DesCbc() {
  static DesContext des;
  if (!des.cipher) throw std::runtime_error("DES-CBC is not available (OpenSSL legacy provider)");
  return des.cipher;
}

void EncipherBlock(ByteUtil::MemoryStream& s) {
  uint32_t y = EncryptUtil::reader.ReadUInt32();
  uint32_t z = EncryptUtil::reader.ReadUInt32();
  const auto& k = EncryptUtil::key;
  uint32_t sum = 0;
  for (int i = 0; i < 16; ++i) {
    sum += EncryptUtil::delta;
    y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
    z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
  }
  s.SetPosition(s.Position() - 8);
  EncryptUtil::write.Write(y);
  EncryptUtil::write.Write(z);
}

void DecipherBlock(ByteUtil::MemoryStream& s) {
  uint32_t y = EncryptUtil::reader.ReadUInt32();
  uint32_t z = EncryptUtil::reader.ReadUInt32();
  const auto& k = EncryptUtil::key;
  uint32_t sum = EncryptUtil::delta * 16u;
  for (int i = 0; i < 16; ++i) {
    z -= ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    y -= ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
    sum -= EncryptUtil::delta;
  }
  s.SetPosition(s.Position() - 8);
  EncryptUtil::write.Write(y);
  EncryptUtil::write.Write(z);
}

}  // namespace

std::array<uint32_t, 4> EncryptUtil::key = KeyFromHex(CLIENT_CIPHER_KEY_HEX);
uint32_t EncryptUtil::delta = WordFromHex(CLIENT_CIPHER_DELTA_HEX);
std::string EncryptUtil::DESKey = CLIENT_DES_KEY;
EncryptUtil::BinaryReader EncryptUtil::reader;
EncryptUtil::BinaryWriter EncryptUtil::write;

uint32_t EncryptUtil::BinaryReader::ReadUInt32() {
  uint8_t b[4];
  if (!stream || stream->Read(b, 4) != 4) throw ByteUtil::IOException("Stream is End");
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void EncryptUtil::BinaryWriter::Write(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  stream->Write(b, 4);
}

void EncryptUtil::Encrypt(ByteUtil::MemoryStream& buffer) {
  buffer.SetPosition(0);
  reader.stream = &buffer;
  write.stream = &buffer;
  int64_t len = buffer.Length();
  buffer.SetLength((len + 7) / 8 * 8);
  while (buffer.Position() < buffer.Length() - 1) EncipherBlock(buffer);
  buffer.SetPosition(0);
}

void EncryptUtil::Decrypt(ByteUtil::MemoryStream& buffer, int offset) {
  int64_t rest = buffer.Length() - offset;
  // A part of 2 to 7 bytes after the whole blocks: fail before anything is deciphered.
  if (rest > 0 && rest % 8 > 1) throw ByteUtil::IOException("Stream is End");
  buffer.SetPosition(offset);
  reader.stream = &buffer;
  write.stream = &buffer;
  while (buffer.Position() < buffer.Length() - 1) DecipherBlock(buffer);
  buffer.SetPosition(offset);
}

std::vector<uint8_t> EncryptUtil::Md5(const std::string& str) {
  auto d = engine::Md5::Digest(str);
  return {d.begin(), d.end()};
}

std::vector<uint8_t> EncryptUtil::ProcessDES(const std::vector<uint8_t>& data, const std::string& keyText, bool isEncrypt) {
  std::vector<uint8_t> digest = Md5(keyText);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), DesCbc(), digest.data(), digest.data() + 8, isEncrypt ? 1 : 0, nullptr) != 1)
    throw std::runtime_error("DES: cannot initialise the cipher");
  std::vector<uint8_t> out(data.size() + 16);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
    throw std::runtime_error(isEncrypt ? "DES: encryption failed" : "DES: bad data or padding");
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

std::string EncryptUtil::EncryptDES(const std::string& encryptString) {
  std::vector<uint8_t> cipher = ProcessDES({encryptString.begin(), encryptString.end()}, DESKey, true);
  return engine::StringUtil::ReplaceAll(engine::Base64::Encode(cipher), "/", "@");
}

std::string EncryptUtil::DecryptDES(const std::string& decryptString) {
  std::vector<uint8_t> bytes;
  if (!engine::Base64::Decode(engine::StringUtil::ReplaceAll(decryptString, "@", "/"), bytes))
    throw std::runtime_error("DecryptDES: the text is not Base64");
  std::vector<uint8_t> plain = ProcessDES(bytes, DESKey, false);
  return {plain.begin(), plain.end()};
}
