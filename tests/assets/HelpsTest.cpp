/*
 * Checks the helpers that hash data, look up paths, inspect pixels and encrypt login text,
 * together with the scrambling of bundles and archives. The tests call these functions directly on
 * temporary files, in-memory buffers or freshly made keys, and compare the result with a fixed
 * value or with the input after a round trip. The RSA tests also depend on global state, the
 * public key stored in Helps, so their fixture puts the old key back after each test.
 */
#include "assets/Helps.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/AssetBundleEncrypt.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Debug.h"
#include "tests/assets/AssetTestKit.h"
#include "tests/assets/RsaTestKeys.h"
#include "tests/support/TempDir.h"

namespace {
using namespace assettest;

// A missing file gives the text "[null]", while an empty file gives a real digest, so a caller can
// tell the two apart.
TEST(HelpsTest, FileMd5IsUpperCaseHexOrNull) {
  test::TempDir tmp;  // removed also when an assertion fails
  fs::path d = tmp.path();
  WriteFile(d / "empty", "");
  WriteFile(d / "abc", "abc");
  EXPECT_EQ(Helps::GetFileMD5((d / "missing").string()), "[null]");
  EXPECT_EQ(Helps::GetFileMD5((d / "empty").string()), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Helps::GetFileMD5((d / "abc").string()), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Helps::GetBytesMD5("abc", 3), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(HelpsTest, RealExistsChecksLetterCaseAndStripsTheFileScheme) {
  test::TempDir tmp;  // removed also when an assertion fails
  fs::path d = tmp.path();
  WriteFile(d / "Common.txt", "x");
  std::vector<std::string> errors;
  // The callback holds a reference to errors, so it has to be removed before that vector goes out
  // of scope. The checks in between are EXPECTs, which let a failing test run on to the removal.
  int cb = engine::Debug::AddLogCallback([&](const std::string& t, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Error) errors.push_back(t);
  });
  EXPECT_TRUE(Helps::RealExists((d / "Common.txt").string()));
  EXPECT_TRUE(Helps::RealExists("file://" + (d / "Common.txt").string())) << "an absolute path stays absolute";
  // A path that differs only in case is an ordinary miss: it returns false, and the next check
  // requires that no error was logged for it.
  EXPECT_FALSE(Helps::RealExists((d / "common.txt").string())) << "case-sensitive system: not found";
  EXPECT_TRUE(errors.empty());
  engine::Debug::RemoveLogCallback(cb);
}

TEST(HelpsTest, ContainerAlpha) {
  engine::Texture2D t(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) t.SetPixel(x, y, {1, 1, 1, 255});
  EXPECT_FALSE(Helps::ContainerAlpha(&t));
  // One pixel just below 255 is enough to count as alpha. A null texture counts as having none.
  t.SetPixel(1, 0, {1, 1, 1, 254});
  EXPECT_TRUE(Helps::ContainerAlpha(&t));
  EXPECT_FALSE(Helps::ContainerAlpha(nullptr));
}

TEST(AssetBundleEncryptTest, BundleScramblingRoundTripsFromTheHead) {
  using Bytes = AssetBundleEncrypt::Bytes;
  // 2047 lies just under the limit for scrambling, 2048 exactly on it, and 5000 well past it.
  for (size_t size : {2047u, 2048u, 5000u}) {
    Bytes plain(size);
    // Cut to 8 bits this runs 7, 38, 69 and so on. As 31 is odd, no value repeats within 256
    // bytes, so shifted or unrestored bytes show up.
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>(i * 31 + 7);
    std::copy(AssetBundleEncrypt::AssetHead().begin(), AssetBundleEncrypt::AssetHead().end(), plain.begin());
    Bytes s = AssetBundleEncrypt::EncryptAsset(plain);
    if (size < 2048) {
      EXPECT_EQ(s, plain) << "short files stay plain";
      EXPECT_EQ(AssetBundleEncrypt::UnEncryptAsset(s), plain);
      continue;
    }
    EXPECT_TRUE(std::equal(AssetBundleEncrypt::CorvaHead().begin(), AssetBundleEncrypt::CorvaHead().end(), s.begin()));
    std::set<uint8_t> codes;
    // Reads every second byte from s[14] to s[30], nine in all. The set merges equal values, so a
    // size of 9 means no two match.
    for (int i = 0; i < 18; i += 2) codes.insert(s[14 + i]);
    EXPECT_EQ(codes.size(), 9u) << "codes are distinct";
    Bytes copy;
    // With true the result goes into copy and s stays scrambled, which lets the later call with
    // false restore the same bytes in place.
    Bytes& out = AssetBundleEncrypt::UnEncryptAsset(s, true, &copy);
    EXPECT_EQ(&out, &copy);
    EXPECT_EQ(copy, plain);
    EXPECT_NE(s, plain) << "needNewByts leaves the input alone";
    AssetBundleEncrypt::UnEncryptAsset(s, false);
    EXPECT_EQ(s, plain);
  }
}

TEST(AssetBundleEncryptTest, ArchiveXorStartsAtTheOffsetAndIndexesFromTheFileStart) {
  // XOR with zero yields the key byte itself, so a zeroed buffer shows which key byte was used at
  // each position.
  AssetBundleEncrypt::Bytes b(5000, 0);
  AssetBundleEncrypt::UnEncryptZip(b, 4096);
  for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(b[i], 0);
  // 4096 = 292 * 14 + 8, so this position uses key byte 8. Counting from the offset instead would
  // use key byte 0.
  EXPECT_EQ(b[4096], AssetBundleEncrypt::CorvaHead()[4096 % 14]);
  EXPECT_EQ(4096 % 14, 8);
  AssetBundleEncrypt::EncryptZip(b, 4096);
  EXPECT_EQ(b, AssetBundleEncrypt::Bytes(5000, 0));
}

}  // namespace

namespace {
using assettest::MakeXmlKeys;

class HelpsRsaTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Helps::loginPublicKey; }
  void TearDown() override { Helps::loginPublicKey = saved_; }

 private:
  std::string saved_;
};

TEST_F(HelpsRsaTest, EncryptsWithTheSettingKeyInPkcs1V15) {
  // A 2048-bit key gives 256 bytes of ciphertext; Base64 turns them into 86 groups of 4
  // characters, which is 344.
  EXPECT_EQ(Helps::RSAEncrypt("x").size(), 344u) << "the built-in key is a 2048-bit key";

  auto [pub, priv] = MakeXmlKeys(2048);
  Helps::loginPublicKey = pub;
  const std::string text = "账号'密码'abc";
  std::string a = Helps::RSAEncrypt(text);
  std::string b = Helps::RSAEncrypt(text);
  EXPECT_EQ(a.size(), 344u);
  EXPECT_NE(a, b) << "v1.5 padding is random";
  EXPECT_EQ(Helps::RSADecrypt(priv, a), text);
  EXPECT_EQ(Helps::RSADecrypt(priv, b), text);

  // One block at most: 256 - 11 bytes.
  EXPECT_EQ(Helps::RSADecrypt(priv, Helps::RSAEncrypt(std::string(245, 'a'))), std::string(245, 'a'));
  // One byte past the limit throws; longer text is not split into several blocks.
  EXPECT_THROW(Helps::RSAEncrypt(std::string(246, 'a')), std::runtime_error);
}

TEST_F(HelpsRsaTest, BadKeysAndCiphertextsFailWithAnError) {
  auto [pub, priv] = MakeXmlKeys(1024);
  Helps::loginPublicKey = "<RSAKeyValue><Exponent>AQAB</Exponent></RSAKeyValue>";
  EXPECT_THROW(Helps::RSAEncrypt("x"), std::runtime_error);
  Helps::loginPublicKey = "<RSAKeyValue><Modulus>@@@</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";
  EXPECT_THROW(Helps::RSAEncrypt("x"), std::runtime_error);
  EXPECT_THROW(Helps::RSADecrypt(pub, "AAAA"), std::runtime_error) << "no private parts";
  EXPECT_THROW(Helps::RSADecrypt(priv, "not base64!"), std::runtime_error);
}

// Fields are counted from 0 and separated by apostrophes. Fewer than 13 gives "0", more than 20
// bytes in field 7 gives "1", the same in field 11 gives "2", and otherwise the whole string comes
// back encrypted.
TEST_F(HelpsRsaTest, CheckLoginDataLimitsFieldsSevenAndEleven) {
  auto [pub, priv] = MakeXmlKeys(2048);
  Helps::loginPublicKey = pub;
  auto fields = [](const std::string& f7, const std::string& f11, int count = 13) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? "'" : "") + (i == 7 ? f7 : i == 11 ? f11 : "f" + std::to_string(i));
    return s;
  };
  const std::string long21(21, 'x'), ok20(20, 'x');
  EXPECT_EQ(Helps::checkLoginData(fields(ok20, ok20, 12)), "0");
  EXPECT_EQ(Helps::checkLoginData(""), "0");
  // Both fields are too long here, and "1" shows that field 7 is reported ahead of field 11.
  EXPECT_EQ(Helps::checkLoginData(fields(long21, long21)), "1");
  EXPECT_EQ(Helps::checkLoginData(fields("七个汉字七个汉", ok20)), "1") << "21 bytes in UTF-8";
  EXPECT_EQ(Helps::checkLoginData(fields(ok20, long21)), "2");
  // Six characters of 3 bytes make 18, within the limit, and a fourteenth field is accepted.
  std::string good = fields(ok20, "六个汉字六个", 14);
  EXPECT_EQ(Helps::RSADecrypt(priv, Helps::checkLoginData(good)), good);
  EXPECT_EQ(Helps::RSADecrypt(priv, Helps::checkLoginData(fields("", ""))), fields("", "")) << "empty fields count";
}

}  // namespace
