/*
 * Runs two separate paths. Encrypt and Decrypt bind the static reader and writer to the caller's
 * stream and walk it block by block: read two words, run the rounds, step back and overwrite.
 * EncryptDES and DecryptDES go through ProcessDES and convert between bytes and Base64 text. The
 * reader, writer, key and delta are shared statics, so block-cipher calls must not overlap or
 * nest.
 */
#include "platform/cipher/EncryptUtil.h"

#include <stdexcept>

#include "engine/runtime/Base64.h"
#include "engine/runtime/Des.h"
#include "engine/runtime/Md5.h"
#include "engine/runtime/StringUtil.h"

namespace {

// Takes 32 hex digits and packs each four bytes with the first one highest; other input gives four
// zero words, not an error.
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
  // The cast stops a signed char from spreading its sign: byte 0xFF would otherwise set all the
  // higher bits too.
  for (char c : bytes) v = (v << 8) | static_cast<uint8_t>(c);
  return v;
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
  // Reading moved the position 8 on. For a block at 8 it goes from 16 back to 8, and the two
  // writes leave it at 16, the next block.
  s.SetPosition(s.Position() - 8);
  EncryptUtil::write.Write(y);
  EncryptUtil::write.Write(z);
}

void DecipherBlock(ByteUtil::MemoryStream& s) {
  uint32_t y = EncryptUtil::reader.ReadUInt32();
  uint32_t z = EncryptUtil::reader.ReadUInt32();
  const auto& k = EncryptUtil::key;
  // The sum at which enciphering ended, modulo 2^32; the rounds then run backwards from it.
  uint32_t sum = EncryptUtil::delta * 16u;
  for (int i = 0; i < 16; ++i) {
    // z is undone first because enciphering changed it last, using the new y.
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
  // A short read throws, so no word is built from unset bytes.
  if (!stream || stream->Read(b, 4) != 4) throw ByteUtil::IOException("Stream is End");
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void EncryptUtil::BinaryWriter::Write(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  // Needs a bound stream; the block functions read first, and that read throws if none is bound.
  stream->Write(b, 4);
}

namespace {
// The reader and writer bound to a caller's stream for one call only: the stream is the caller's,
// so no static keeps it past the call (also when a block fails).
struct BoundStreams {
  explicit BoundStreams(ByteUtil::MemoryStream& s) {
    EncryptUtil::reader.stream = &s;
    EncryptUtil::write.stream = &s;
  }
  ~BoundStreams() {
    EncryptUtil::reader.stream = nullptr;
    EncryptUtil::write.stream = nullptr;
  }
  // A copy's destructor would unbind the streams while the original is still in use.
  BoundStreams(const BoundStreams&) = delete;
  BoundStreams& operator=(const BoundStreams&) = delete;
};
}  // namespace

void EncryptUtil::Encrypt(ByteUtil::MemoryStream& buffer) {
  buffer.SetPosition(0);
  const BoundStreams bound(buffer);
  int64_t len = buffer.Length();
  // Rounds up: 13 becomes 20 / 8 * 8 = 16, and 16 stays 16. The old length is not stored, so the
  // caller must keep it if it matters.
  buffer.SetLength((len + 7) / 8 * 8);
  while (buffer.Position() < buffer.Length() - 1) EncipherBlock(buffer);
  buffer.SetPosition(0);
}

void EncryptUtil::Decrypt(ByteUtil::MemoryStream& buffer, int offset) {
  // With length 21 and offset 4, rest is 17 and 17 % 8 is 1: two blocks are deciphered and the
  // loop stops at 20.
  int64_t rest = buffer.Length() - offset;
  // A part of 2 to 7 bytes after the whole blocks: fail before anything is deciphered.
  if (rest > 0 && rest % 8 > 1) throw ByteUtil::IOException("Stream is End");
  buffer.SetPosition(offset);
  const BoundStreams bound(buffer);
  while (buffer.Position() < buffer.Length() - 1) DecipherBlock(buffer);
  buffer.SetPosition(offset);
}

std::vector<uint8_t> EncryptUtil::Md5(const std::string& str) {
  auto d = engine::Md5::Digest(str);
  return {d.begin(), d.end()};
}

std::vector<uint8_t> EncryptUtil::ProcessDES(const std::vector<uint8_t>& data, const std::string& keyText, bool isEncrypt) {
  std::vector<uint8_t> digest = Md5(keyText);
  // The first 8 digest bytes are the key and the last 8 the IV.
  return engine::Des::CbcPkcs7(data, digest.data(), digest.data() + 8, isEncrypt);
}

std::string EncryptUtil::EncryptDES(const std::string& encryptString) {
  std::vector<uint8_t> cipher = ProcessDES({encryptString.begin(), encryptString.end()}, DESKey, true);
  // "@" is not a Base64 character, so DecryptDES can turn each one back without ambiguity.
  return engine::StringUtil::ReplaceAll(engine::Base64::Encode(cipher), "/", "@");
}

std::string EncryptUtil::DecryptDES(const std::string& decryptString) {
  std::vector<uint8_t> bytes;
  if (!engine::Base64::Decode(engine::StringUtil::ReplaceAll(decryptString, "@", "/"), bytes))
    throw std::runtime_error("DecryptDES: the text is not Base64");
  std::vector<uint8_t> plain = ProcessDES(bytes, DESKey, false);
  return {plain.begin(), plain.end()};
}
