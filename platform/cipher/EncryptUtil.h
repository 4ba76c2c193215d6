#pragma once
// The scripts' ciphers and hashes: a TEA-form 64-bit block cipher (16 cycles, the program's own
// round constant) working in place on a byte stream, DES-CBC text encryption with a key and IV
// from the MD5 of a key text and a Base64 form without "/", and MD5. Obfuscation for data that
// stored files and peers already use, not protection of secrets. The key words, the constant and
// the DES key text are build settings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "net/ByteStream.h"

class EncryptUtil : public engine::Component {
 public:
  static std::array<uint32_t, 4> key;
  static uint32_t delta;
  static std::string DESKey;
  static inline const std::string encoding = "utf-8";
  // 32-bit little-endian words of a stream.
  struct BinaryReader {
    ByteUtil::MemoryStream* stream = nullptr;
    uint32_t ReadUInt32();
  };
  struct BinaryWriter {
    ByteUtil::MemoryStream* stream = nullptr;
    void Write(uint32_t v);
  };
  // Bound to the stream of the current block-cipher call, none between calls.
  static BinaryReader reader;
  static BinaryWriter write;

  // Pads to a multiple of 8 with zeros and enciphers in place; position left at 0.
  static void Encrypt(ByteUtil::MemoryStream& buffer);
  // Deciphers in place from offset; position left at offset. A single extra byte at the end stays
  // as it is; an extra part of 2 to 7 bytes is an IOException before anything is changed.
  static void Decrypt(ByteUtil::MemoryStream& buffer, int offset);
  static std::string EncryptDES(const std::string& encryptString);
  // std::runtime_error for text that is not this form or not a whole, well-padded ciphertext.
  static std::string DecryptDES(const std::string& decryptString);
  static std::vector<uint8_t> ProcessDES(const std::vector<uint8_t>& data, const std::string& key, bool isEncrypt);
  // The 16-byte digest of the UTF-8 bytes of the text.
  static std::vector<uint8_t> Md5(const std::string& str);
};
