#include "assets/Helps.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/AssetBundleEncrypt.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Debug.h"
#include "tests/assets/AssetTestKit.h"

namespace {
using namespace assettest;

TEST(HelpsTest, FileMd5IsUpperCaseHexOrNull) {
  fs::path d = MakeTempDir("helps");
  WriteFile(d / "empty", "");
  WriteFile(d / "abc", "abc");
  EXPECT_EQ(Helps::GetFileMD5((d / "missing").string()), "[null]");
  EXPECT_EQ(Helps::GetFileMD5((d / "empty").string()), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Helps::GetFileMD5((d / "abc").string()), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Helps::GetBytesMD5("abc", 3), "900150983CD24FB0D6963F7D28E17F72");
  fs::remove_all(d);
}

TEST(HelpsTest, RealExistsChecksLetterCaseAndStripsTheFileScheme) {
  fs::path d = MakeTempDir("helps");
  WriteFile(d / "Common.txt", "x");
  std::vector<std::string> errors;
  int cb = engine::Debug::AddLogCallback([&](const std::string& t, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Error) errors.push_back(t);
  });
  EXPECT_TRUE(Helps::RealExists((d / "Common.txt").string()));
  EXPECT_TRUE(Helps::RealExists("file://" + (d / "Common.txt").string())) << "an absolute path stays absolute";
  EXPECT_FALSE(Helps::RealExists((d / "common.txt").string())) << "case-sensitive system: not found";
  EXPECT_TRUE(errors.empty());
  engine::Debug::RemoveLogCallback(cb);
  fs::remove_all(d);
}

TEST(HelpsTest, ContainerAlpha) {
  engine::Texture2D t(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) t.SetPixel(x, y, {1, 1, 1, 255});
  EXPECT_FALSE(Helps::ContainerAlpha(&t));
  t.SetPixel(1, 0, {1, 1, 1, 254});
  EXPECT_TRUE(Helps::ContainerAlpha(&t));
  EXPECT_FALSE(Helps::ContainerAlpha(nullptr));
}

TEST(AssetBundleEncryptTest, BundleScramblingRoundTripsFromTheHead) {
  using Bytes = AssetBundleEncrypt::Bytes;
  for (size_t size : {2047u, 2048u, 5000u}) {
    Bytes plain(size);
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
    for (int i = 0; i < 18; i += 2) codes.insert(s[14 + i]);
    EXPECT_EQ(codes.size(), 9u) << "codes are distinct";
    Bytes copy;
    Bytes& out = AssetBundleEncrypt::UnEncryptAsset(s, true, &copy);
    EXPECT_EQ(&out, &copy);
    EXPECT_EQ(copy, plain);
    EXPECT_NE(s, plain) << "needNewByts leaves the input alone";
    AssetBundleEncrypt::UnEncryptAsset(s, false);
    EXPECT_EQ(s, plain);
  }
}

TEST(AssetBundleEncryptTest, ArchiveXorStartsAtTheOffsetAndIndexesFromTheFileStart) {
  AssetBundleEncrypt::Bytes b(5000, 0);
  AssetBundleEncrypt::UnEncryptZip(b, 4096);
  for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(b[i], 0);
  EXPECT_EQ(b[4096], AssetBundleEncrypt::CorvaHead()[4096 % 14]);
  EXPECT_EQ(4096 % 14, 8);
  AssetBundleEncrypt::EncryptZip(b, 4096);
  EXPECT_EQ(b, AssetBundleEncrypt::Bytes(5000, 0));
}

}  // namespace
