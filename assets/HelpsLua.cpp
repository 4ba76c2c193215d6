/*
 * Exposes the digest, file and login helpers to Lua, with the MD5 hasher as a class of its own
 * that scripts can create, feed and install as the shared one.
 */
#include "assets/AssetsBindings.h"
#include "assets/Helps.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/Lua.h"

void BindHelps(engine::lua::State& state) {
  using Hasher = Helps::MD5Hasher;
  // Update passes the buffer's length along, so zero bytes are digested too; after FinishHex the
  // same hasher can start another digest.
  engine::lua::Class<Hasher>(state, "Helps.MD5Hasher")
      .Constructor<>()
      .Method("Reset", &Hasher::Reset)
      .Method("Update", +[](Hasher& h, const engine::lua::ByteBuffer& bytes) { h.Update(bytes.bytes.data(), bytes.bytes.size()); })
      .Params("bytes")
      .Method("FinishHex", &Hasher::FinishHex);
  // md5Null has a getter only, while assigning md5Provider swaps the hasher GetFileMD5 uses on the
  // main thread. loginPublicKey is not bound here.
  engine::lua::Class<Helps>(state, "Helps")
      .Constructor<>()
      .StaticProperty("md5Null", [] { return Helps::md5Null; })
      .StaticProperty(
          "md5Provider", [] { return Helps::md5Provider; },
          [](std::shared_ptr<Hasher> h) { Helps::md5Provider = std::move(h); })
      .StaticMethod("GetFileMD5", &Helps::GetFileMD5)
      .Params("path")
      .StaticMethod("checkLoginData", &Helps::checkLoginData)
      .Params("content")
      .StaticMethod("RSAEncrypt", &Helps::RSAEncrypt)
      .Params("content")
      // The private key is the caller's; nothing of the build holds one.
      .StaticMethod("RSADecrypt", &Helps::RSADecrypt)
      .Params("privatekey", "content")
      .StaticMethod("ContainerAlpha", +[](const engine::Texture2D* texture) { return Helps::ContainerAlpha(texture); })
      .Params("texture")
      .StaticMethod("RealExists", +[](const std::string& path) { return Helps::RealExists(path); })
      .Params("checkUrl");
}
