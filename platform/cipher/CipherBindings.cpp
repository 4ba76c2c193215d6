#include "platform/cipher/CipherBindings.h"

#include "engine/lua/Lua.h"
#include "platform/cipher/EncryptUtil.h"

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
      .Method("Write", [](MemoryStream& s, const ByteBuffer& b) {
        s.Write(reinterpret_cast<const uint8_t*>(b.bytes.data()), b.bytes.size());
      })
      .Method("ToArray", [](MemoryStream& s) {
        std::vector<uint8_t> a = s.ToArray();
        return ByteBuffer(a.data(), a.size());
      })
      .Method("Close", &MemoryStream::Close);
  engine::lua::Class<EncryptUtil, engine::Component>(state, "EncryptUtil")
      .StaticMethod("Encrypt", [](const std::shared_ptr<MemoryStream>& s) {
        if (s) EncryptUtil::Encrypt(*s);
      })
      .StaticMethod("Decrypt", [](const std::shared_ptr<MemoryStream>& s, int offset) {
        if (s) EncryptUtil::Decrypt(*s, offset);
      })
      .StaticMethod("EncryptDES", &EncryptUtil::EncryptDES)
      .StaticMethod("DecryptDES", &EncryptUtil::DecryptDES)
      .StaticMethod("Md5", [](const std::string& str) {
        std::vector<uint8_t> d = EncryptUtil::Md5(str);
        return ByteBuffer(d.data(), d.size());
      })
      .StaticProperty("key", [] { return std::vector<double>(EncryptUtil::key.begin(), EncryptUtil::key.end()); },
                      [](const std::vector<double>& k) {
                        for (size_t i = 0; i < 4 && i < k.size(); ++i) EncryptUtil::key[i] = static_cast<uint32_t>(k[i]);
                      })
      .StaticField("DESKey", &EncryptUtil::DESKey);
}
