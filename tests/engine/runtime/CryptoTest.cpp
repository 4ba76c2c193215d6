// Base64, MD5 and DES-CBC of the runtime against published vectors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Base64.h"
#include "engine/runtime/Des.h"
#include "engine/runtime/Md5.h"
#include "engine/runtime/StringUtil.h"

namespace {

// Bytes of a text. A literal passes through std::string first, so it ends at its first zero byte.
std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Base64Test, PaddingLengthsRoundTripAndBadTextIsRefused) {
  // Lengths 0 to 5 cover each remainder of a division by three: one byte left over gives "==", two
  // give "=", none gives no padding.
  struct Case {
    const char* plain;
    const char* text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(engine::Base64::Encode(B(c.plain)), c.text);
    std::vector<uint8_t> out;
    ASSERT_TRUE(engine::Base64::Decode(c.text, out));
    EXPECT_EQ(out, B(c.plain));
  }
  std::vector<uint8_t> out;
  // In turn: a length that is no multiple of four, a trailing newline, a character outside the
  // alphabet, and padding before the end.
  for (const char* bad : {"Zm9", "Zm9v\n", "Zm!v", "Zg==Zg=="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(engine::Base64::Decode(bad, out));
  }
}

TEST(Md5Test, TheStandardDigest) {
  auto d = engine::Md5::Digest(std::string_view("The quick brown fox jumps over the lazy dog"));
  EXPECT_EQ(engine::StringUtil::Hex(d.data(), d.size(), false), "9e107d9d372bb6826bd81d3542a419d6");
  // A default string_view has a null data pointer and length 0, so this also covers hashing
  // without a buffer.
  auto e = engine::Md5::Digest(std::string_view());
  EXPECT_EQ(engine::StringUtil::Hex(e.data(), e.size(), false), "d41d8cd98f00b204e9800998ecf8427e");
}

// The CBC example of FIPS 81, followed by the PKCS#7 block.
TEST(DesTest, CbcMatchesThePublishedExampleAndRefusesBadPadding) {
  const uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  const uint8_t iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
  std::vector<uint8_t> plain = B("Now is the time for all ");
  // The last argument picks the direction: true encrypts, false decrypts.
  std::vector<uint8_t> c = engine::Des::CbcPkcs7(plain, key, iv, true);
  // 24 bytes fill three blocks of 8 exactly, and PKCS#7 then adds a whole block, giving 32. Only
  // the first 24 are compared with the example.
  ASSERT_EQ(c.size(), 32u);
  EXPECT_EQ(engine::StringUtil::Hex(c.data(), 24, false), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
  EXPECT_EQ(engine::Des::CbcPkcs7(c, key, iv, false), plain);
  // 20 bytes are two and a half blocks, so the length alone rules this input out.
  std::vector<uint8_t> cut(c.begin(), c.begin() + 20);
  EXPECT_THROW(engine::Des::CbcPkcs7(cut, key, iv, false), std::runtime_error);
  const uint8_t otherKey[8] = {1, 1, 1, 1, 1, 1, 1, 2};
  // A wrong key almost always leaves wrong padding; this one does.
  EXPECT_THROW(engine::Des::CbcPkcs7(c, otherKey, iv, false), std::runtime_error);
}

}  // namespace
