#include "platform/cipher/CipherBindings.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/lua/Lua.h"
#include "engine/runtime/StringUtil.h"
#include "platform/cipher/EncryptUtil.h"

namespace {
// One word of the cipher key from a script: a whole number in [0, 2^32), else a script error
// (no wrap of -1, no cut of a fraction, no cast of 1e20 or NaN).
uint32_t KeyWord(double d, size_t index) {
  if (!(d >= 0 && d < 4294967296.0) || std::trunc(d) != d)
    throw engine::lua::ScriptError("EncryptUtil.key: word " + std::to_string(index + 1) + " (" +
                                   engine::StringUtil::Text(d) + ") is not a whole number from 0 to 4294967295");
  return static_cast<uint32_t>(d);
}
}  // namespace

void RegisterPlatformCipherBindings(engine::lua::State& state) {
  using ByteUtil::MemoryStream;
  using engine::lua::ByteBuffer;
  // Streams are shared objects: one a script keeps stays alive as long as it does.
  engine::lua::Class<MemoryStream>(state, "ByteUtil.MemoryStream")
      .Constructor<>()
      .Property("Length", [](MemoryStream& s) { return s.Length(); })
      .Property("Position", [](MemoryStream& s) { return s.Position(); },
                [](MemoryStream& s, int64_t p) { s.SetPosition(p); })
      .Method("SetLength", [](MemoryStream& s, int64_t n) { s.SetLength(n); })
      .Params("value")
      .Method("Write", [](MemoryStream& s, const ByteBuffer& b) {
        s.Write(reinterpret_cast<const uint8_t*>(b.bytes.data()), b.bytes.size());
      })
      .Params("bytes")
      .Method("ToArray", [](MemoryStream& s) {
        std::vector<uint8_t> a = s.ToArray();
        return ByteBuffer(a.data(), a.size());
      })
      .Method("Close", &MemoryStream::Close);
  engine::lua::Class<EncryptUtil, engine::Component>(state, "EncryptUtil")
      .StaticMethod("Encrypt", [](const std::shared_ptr<MemoryStream>& s) {
        if (s) EncryptUtil::Encrypt(*s);
      })
      .Params("buffer")
      .StaticMethod("Decrypt", [](const std::shared_ptr<MemoryStream>& s, int offset) {
        if (s) EncryptUtil::Decrypt(*s, offset);
      })
      .Params("buffer", "offset")
      .StaticMethod("EncryptDES", &EncryptUtil::EncryptDES)
      .Params("encryptString")
      .StaticMethod("DecryptDES", &EncryptUtil::DecryptDES)
      .Params("decryptString")
      .StaticMethod("Md5", [](const std::string& str) {
        std::vector<uint8_t> d = EncryptUtil::Md5(str);
        return ByteBuffer(d.data(), d.size());
      })
      .Params("str")
      .StaticProperty("key", [] { return std::vector<double>(EncryptUtil::key.begin(), EncryptUtil::key.end()); },
                      [](const std::vector<double>& k) {
                        // Every word is checked before any is set: a bad table changes nothing.
                        std::array<uint32_t, 4> words = EncryptUtil::key;
                        for (size_t i = 0; i < words.size() && i < k.size(); ++i) words[i] = KeyWord(k[i], i);
                        EncryptUtil::key = words;
                      })
      .StaticField("DESKey", &EncryptUtil::DESKey);
}
