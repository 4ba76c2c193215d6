// The scripts' block cipher over a byte stream, DES text encryption against OpenSSL itself, MD5,
// and the bindings with the stream as a shared script object.
#include <gtest/gtest.h>

#include <array>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "core/base/LuaMainState.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Base64.h"
#include "platform/cipher/CipherBindings.h"
#include "platform/cipher/EncryptUtil.h"
#include "tests/support/EngineFixture.h"

namespace {

using ByteUtil::MemoryStream;

// Byte i is seed + i * 37 cut to 8 bits, so seed 5 gives 5, 42, 79 and so on. The same arguments
// give the same bytes, which lets a test rebuild its plain text for comparison.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 37);
  return v;
}

MemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
  MemoryStream s;
  s.Write(bytes.data(), bytes.size());
  return s;
}

// DES-CBC of OpenSSL in a library context of the test's own.
std::vector<uint8_t> OpenSslDes(const std::vector<uint8_t>& plain, const std::string& keyText) {
  OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
  // OpenSSL 3 keeps single DES in the legacy provider. Loading a provider explicitly stops the
  // automatic loading of the default one, so both are loaded by hand.
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
  OSSL_PROVIDER* base = OSSL_PROVIDER_load(ctx, "default");
  EVP_CIPHER* des = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
  unsigned char md[16];
  unsigned int mdLen = 0;
  EVP_Digest(keyText.data(), keyText.size(), md, &mdLen, EVP_md5(), nullptr);
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  // The 16 digest bytes are split in two: the first 8 are the DES key and the last 8 the initial
  // vector.
  EVP_EncryptInit_ex2(c, des, md, md + 8, nullptr);
  // The padding adds 1 to 8 bytes, so 8 spare bytes are enough: 5 bytes become 8, and 8 become 16.
  std::vector<uint8_t> out(plain.size() + 8);
  int n = 0, t = 0;
  EVP_EncryptUpdate(c, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(c, out.data() + n, &t);
  out.resize(static_cast<size_t>(n + t));
  EVP_CIPHER_CTX_free(c);
  EVP_CIPHER_free(des);
  // The providers belong to the context, so they are unloaded before it is freed.
  OSSL_PROVIDER_unload(legacy);
  OSSL_PROVIDER_unload(base);
  OSSL_LIB_CTX_free(ctx);
  return out;
}

TEST(EncryptUtilTest, TheBlockCipherPadsEnciphersAndDeciphersInPlace) {
  std::vector<uint8_t> plain = Bytes(13, 5);
  MemoryStream s = StreamOf(plain);
  // The 13 bytes grow to 16, the next multiple of 8.
  EncryptUtil::Encrypt(s);
  EXPECT_EQ(s.Length(), 16);
  EXPECT_EQ(s.Position(), 0);
  std::vector<uint8_t> enciphered = s.ToArray();
  // Only the first 13 bytes are compared; vectors of different sizes would be unequal whatever the
  // cipher did.
  EXPECT_NE(std::vector<uint8_t>(enciphered.begin(), enciphered.begin() + 13), plain);
  EncryptUtil::Decrypt(s, 0);
  // Deciphering does not cut the padding off. The stream stays 16 bytes long and ends in three
  // zeros, so a caller has to know the plain length.
  std::vector<uint8_t> padded = plain;
  padded.resize(16, 0);
  EXPECT_EQ(s.ToArray(), padded);
  EXPECT_EQ(s.Position(), 0);

  // An empty stream gets no padding block, unlike an empty DES text below.
  MemoryStream empty;
  EncryptUtil::Encrypt(empty);
  EXPECT_EQ(empty.Length(), 0);
}

TEST(EncryptUtilTest, DecryptFromAnOffsetLeavesTheHeadAndASingleTailByte) {
  std::vector<uint8_t> head = {9, 8, 7, 6};
  MemoryStream body = StreamOf(Bytes(16, 1));
  EncryptUtil::Encrypt(body);
  // The stream is 4 + 16 + 1 = 21 bytes. From offset 4 the cipher sees 17: the enciphered 16,
  // which must come back, and one left over, which must stay as it is.
  std::vector<uint8_t> all = head;
  for (uint8_t b : body.ToArray()) all.push_back(b);
  all.push_back(0xAB);  // one extra byte
  MemoryStream s = StreamOf(all);
  EncryptUtil::Decrypt(s, 4);
  std::vector<uint8_t> got = s.ToArray();
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 4), head);
  EXPECT_EQ(std::vector<uint8_t>(got.begin() + 4, got.begin() + 20), Bytes(16, 1));
  EXPECT_EQ(got.back(), 0xAB);
  // The position ends at the offset that was passed, not at the start of the stream.
  EXPECT_EQ(s.Position(), 4);
}

TEST(EncryptUtilTest, ATailOfTwoToSevenBytesFailsWithTheStreamUntouched) {
  for (size_t tail = 2; tail <= 7; ++tail) {
    SCOPED_TRACE(tail);
    std::vector<uint8_t> bytes = Bytes(16 + tail, 3);
    MemoryStream s = StreamOf(bytes);
    s.SetPosition(5);
    EXPECT_THROW(EncryptUtil::Decrypt(s, 0), ByteUtil::IOException);
    // The bad length must be noticed before anything is written back, otherwise the first 16 bytes
    // would already differ here.
    EXPECT_EQ(s.ToArray(), bytes);
  }
}

TEST(EncryptUtilTest, DesTextsRoundTripWithoutSlashesAndMatchOpenSsl) {
  // The last text holds both '/' and '@'. They must survive because the exchange of the two is
  // made on the Base64 text, not on the plain one.
  const std::string texts[] = {"", "hello", "角色名 123", std::string(1000, 'z'), "a/b/c? @"};
  for (const auto& t : texts) {
    std::string enc = EncryptUtil::EncryptDES(t);
    EXPECT_EQ(enc.find('/'), std::string::npos);
    EXPECT_EQ(EncryptUtil::DecryptDES(enc), t);
    std::string expect = engine::Base64::Encode(OpenSslDes({t.begin(), t.end()}, EncryptUtil::DESKey));
    // '@' is not in the Base64 alphabet, so the exchange can be undone without loss.
    for (char& c : expect)
      if (c == '/') c = '@';
    EXPECT_EQ(enc, expect);
  }
  // Eight bytes of padding make 12 Base64 characters, four for each started group of three bytes.
  EXPECT_EQ(EncryptUtil::EncryptDES("").size(), 12u);  // one padding block
  EXPECT_THROW(EncryptUtil::DecryptDES("not base64!"), std::runtime_error);
  // This is valid Base64, but it decodes to 3 bytes, which is no whole DES block.
  EXPECT_THROW(EncryptUtil::DecryptDES("AAAA"), std::runtime_error);
}

TEST(EncryptUtilTest, Md5IsTheRawDigest) {
  std::vector<uint8_t> d = EncryptUtil::Md5("abc");
  // The result is 16 raw bytes, not 32 hexadecimal digits.
  ASSERT_EQ(d.size(), 16u);
  EXPECT_EQ(d[0], 0x90);
  EXPECT_EQ(d[15], 0x72);
}

class EncryptUtilLuaTest : public enginetest::EngineTest {};

TEST_F(EncryptUtilLuaTest, TheScriptsEncipherStreamsTheyHold) {
  LuaMainState lua;
  engine::lua::RegisterEngineBindings(lua);
  RegisterPlatformCipherBindings(lua);
  // The 13 characters are padded to 16, hence the cut with string.sub. Deciphering from 3 leaves
  // 13 bytes, a tail of 5 after one block of 8, so that call must raise a script error.
  lua.DoString(R"(
    local s = ByteUtil.MemoryStream.New()
    s:Write("0123456789abc")
    EncryptUtil.Encrypt(s)
    R = { len = s.Length, pos = s.Position }
    EncryptUtil.Decrypt(s, 0)
    R.back = string.sub(s:ToArray(), 1, 13)
    KEPT = s
    R.des = EncryptUtil.DecryptDES(EncryptUtil.EncryptDES("x/y"))
    R.md5 = #EncryptUtil.Md5("abc")
    R.deskey = EncryptUtil.DESKey
    local ok = pcall(EncryptUtil.Decrypt, s, 3)
    R.failed = not ok
  )");
  engine::lua::LuaTable r = lua.GetTable("R");
  EXPECT_EQ(r.Get<int>("len"), 16);
  EXPECT_EQ(r.Get<int>("pos"), 0);
  EXPECT_EQ(r.Get<std::string>("back"), "0123456789abc");
  EXPECT_EQ(r.Get<std::string>("des"), "x/y");
  EXPECT_EQ(r.Get<int>("md5"), 16);
  EXPECT_EQ(r.Get<std::string>("deskey"), EncryptUtil::DESKey);
  EXPECT_TRUE(r.Get<bool>("failed"));
  // The local variable ended with the first chunk. Only the global KEPT still holds the stream,
  // and a collection must not take it away.
  lua.DoString("collectgarbage() R.keptLen = KEPT.Length");
  EXPECT_EQ(lua.GetTable("R").Get<int>("keptLen"), 16);
}

// The key words a script sets are whole numbers from 0 to 2^32 - 1: anything else is a script
// error naming the word, and the key keeps all four of its words.
TEST_F(EncryptUtilLuaTest, TheScriptsSetKeyWordsOnlyInTheirRange) {
  // The key is shared by the whole process, so it is put back at the end for the other tests.
  const std::array<uint32_t, 4> original = EncryptUtil::key;
  LuaMainState lua;
  engine::lua::RegisterEngineBindings(lua);
  RegisterPlatformCipherBindings(lua);
  struct Case {
    const char* words;
    const char* error;  // "" when accepted
  } cases[] = {
      {"{ 1, 2, 3, 4294967295 }", ""},
      {"{ 0, 7, 0x10, 9 }", ""},
      {"{ 5, -1, 3, 4 }", "word 2 (-1)"},
      {"{ 4294967296, 1, 2, 3 }", "word 1 (4294967296)"},
      {"{ 1, 2, 1e20, 3 }", "word 3 (1e+20)"},
      {"{ 1, 2, 3, 0/0 }", "word 4"},
      {"{ 1.5, 2, 3, 4 }", "word 1 (1.5)"},
      {"{ 1, 2, 3, 1/0 }", "word 4 (inf)"},
  };
  // Words are counted from 1, as in Lua. For 0/0 only the word's number is checked, since the text
  // of a NaN differs between platforms.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EncryptUtil::key = {11, 12, 13, 14};
    // On success pcall gives no error value; tostring turns that nil into text, so ERR can be read
    // as a string in both cases.
    lua.DoString(std::string("OK, ERR = pcall(function() EncryptUtil.key = ") + c.words + " end) ERR = tostring(ERR)");
    engine::lua::LuaTable g = lua.GetTable("_G");
    const bool accepted = std::string(c.error).empty();
    EXPECT_EQ(g.Get<bool>("OK"), accepted) << g.Get<std::string>("ERR");
    if (accepted) {
      // Lua compares tables by identity, so the words are compared one by one.
      lua.DoString(std::string("local w = ") + c.words +
                   " local k = EncryptUtil.key SAME = #k == 4 and k[1] == w[1] and k[2] == w[2] and k[3] == w[3] and k[4] == w[4]");
      EXPECT_TRUE(lua.GetTable("_G").Get<bool>("SAME"));
    } else {
      EXPECT_NE(g.Get<std::string>("ERR").find(std::string("EncryptUtil.key: ") + c.error), std::string::npos)
          << g.Get<std::string>("ERR");
      // With { 1, 2, 3, 1/0 } three good words come before the bad one. Storing them while
      // checking would leave 1, 2, 3, 14 here.
      EXPECT_EQ(EncryptUtil::key, (std::array<uint32_t, 4>{11, 12, 13, 14})) << "nothing set";
    }
  }
  EncryptUtil::key = original;
}

}  // namespace
