// The packer's releases: signed records, earlier packs whose unchanged files keep their bytes,
// names and versions (scrambled or not), and login servers in the app record.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <random>

#include "assets/AssetBundleEncrypt.h"
#include "assets/Helps.h"
#include "assets/RecordSignature.h"
#include "engine/runtime/Random.h"
#include "tests/assets/AssetTestKit.h"
#include "tests/support/RecordKeys.h"

namespace {
using namespace assettest;
using com::orbix::proto::AppVersion;

using testsupport::NewPrivateKey;

// Makes n lower-case letters from a seeded generator. The sequence of std::mt19937 is fixed by the
// standard, so the same n and seed give the same text on each run, and another seed stands for
// changed content of the same size.
std::string Noise(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>('a' + g() % 26);
  return s;
}

// Fixture for tests that pack one source tree several times as successive releases and compare the
// records and stored files of those releases.
class AssetPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("pack");
    // A bundle well above the scrambling threshold, and a small file that changes between releases.
    WriteFile(dir / "src/UI/Big.tavno3d/data.bytes", Noise(6000, 1));
    WriteFile(dir / "src/notes.txt", "release 1");
  }
  void TearDown() override {
    // The verification key is global state that the signing test sets; without the reset it would
    // still be in force for later tests in the process.
    RecordSignature::ResetForTest();
    fs::remove_all(dir);
  }
  // Adds the common source folder to the arguments. The output is caught in a local string first,
  // so callers that care only about the exit code can leave out null.
  int Pack(const std::string& args, std::string* out = nullptr) {
    std::string o;
    int rc = RunAssetPack("--src " + Quote((dir / "src").string()) + " " + args, &o);
    if (out) *out = o;
    return rc;
  }
  fs::path dir;
};

// Signs a package and a server folder in one run, then verifies each record against its signature
// with the public half of the key.
TEST_F(AssetPackTest, SignWritesAVerifiableSignatureBesideEveryRecord) {
  const std::string key = NewPrivateKey();
  WriteFile(dir / "key.pem", key);
  std::string out;
  ASSERT_EQ(Pack("--package " + Quote((dir / "pkg").string()) + " --server " + Quote((dir / "www").string()) +
                     " --version 3 --res-url http://127.0.0.1:1 --sign " + Quote((dir / "key.pem").string()),
                 &out),
            0)
      << out;
  // The public key is derived from the private one that signed, so Valid below means that the two
  // halves fit.
  RecordSignature::SetPublicKeyHex(RecordSignature::PublicKeyHexOf(key));
  // The server layout keeps the version record under its version number, here ver/3, while the app
  // record lies at the root; a package has both side by side.
  for (const fs::path& rec : {dir / "pkg/version.dat", dir / "pkg/appVersion.dat", dir / "www/ver/3/version.dat",
                              dir / "www/appVersion.dat"}) {
    ASSERT_TRUE(fs::exists(rec.string() + ".sig")) << rec;
    EXPECT_EQ(RecordSignature::Verify(ReadFile(rec), ReadFile(rec.string() + ".sig")), RecordSignature::Outcome::Valid)
        << rec;
  }
  // Unsigned packs write no signature; a bad key is refused before anything is written.
  ASSERT_EQ(Pack("--package " + Quote((dir / "pkg2").string())), 0);
  EXPECT_FALSE(fs::exists(dir / "pkg2/version.dat.sig"));
  WriteFile(dir / "bad.pem", "not a key");
  EXPECT_EQ(Pack("--package " + Quote((dir / "pkg3").string()) + " --sign " + Quote((dir / "bad.pem").string()), &out),
            1);
  EXPECT_NE(out.find("Ed25519"), std::string::npos) << out;
  // The signature of a pack is made from finished records, so this checks that the key is tested
  // before any of them reaches the disk.
  EXPECT_FALSE(fs::exists(dir / "pkg3/version.dat"));
}

// Release 2 changes notes.txt alone. The scrambled bundle must come out byte for byte as before,
// or its name and version would change and clients would fetch it again.
TEST_F(AssetPackTest, ScramblingIsReproducibleSoAnUnchangedBundleKeepsItsVersion) {
  ASSERT_EQ(Pack("--scramble --version 1 --server " + Quote((dir / "www1").string())), 0);
  WriteFile(dir / "src/notes.txt", "release 2");
  std::string out;
  // Takes the root of the earlier server folder as --previous, not the ver/1 folder below it.
  ASSERT_EQ(Pack("--scramble --version 2 --server " + Quote((dir / "www2").string()) + " --previous " +
                     Quote((dir / "www1").string()),
                 &out),
            0)
      << out;
  auto r1 = ReadRecord(dir / "www1/ver/1/version.dat");
  auto r2 = ReadRecord(dir / "www2/ver/2/version.dat");
  const auto* big1 = FindEntry(r1, "UI/Big.tavno3d");
  const auto* big2 = FindEntry(r2, "UI/Big.tavno3d");
  // Stops here when an entry is missing, as the lines below dereference both pointers.
  ASSERT_TRUE(big1 && big2);
  EXPECT_EQ(big2->filemd5name(), big1->filemd5name());
  EXPECT_EQ(big2->version(), 1);
  // An unchanged file stays in the folder of the version it came with: release 2 still stores the
  // bundle under ver/1, not ver/2.
  EXPECT_EQ(ReadFile(dir / "www2/ver/1" / big2->filemd5name()), ReadFile(dir / "www1/ver/1" / big1->filemd5name()));
  EXPECT_EQ(FindEntry(r2, "notes.txt")->version(), 2);
  EXPECT_NE(FindEntry(r2, "notes.txt")->filemd5name(), FindEntry(r1, "notes.txt")->filemd5name());
}

TEST_F(AssetPackTest, AnEarlierPackScrambledOtherwiseKeepsItsBytes) {
  ASSERT_EQ(Pack("--scramble --version 1 --package " + Quote((dir / "pkg1").string())), 0);
  // Make the earlier bundle look like one scrambled with other random codes.
  auto r1 = ReadRecord(dir / "pkg1/version.dat");
  // Points into r1, so setting a field through it edits the record that is written back later. The
  // index assumes the bundle is listed first, which the next line checks.
  auto* big = r1.mutable_versionfiles(0);
  ASSERT_EQ(big->filename(), "UI/Big.tavno3d");
  std::string stored = ReadFile(dir / "pkg1" / big->filemd5name());
  AssetBundleEncrypt::Bytes bytes(stored.begin(), stored.end());
  // Takes off the packer's scrambling and applies it again from another random stream: the content
  // is the same, the stored bytes are not.
  AssetBundleEncrypt::UnEncryptAsset(bytes, false);
  engine::RandomStream other(12345);
  AssetBundleEncrypt::EncryptAsset(bytes, other);
  // If both scramblings gave the same bytes, the rest of the test would prove nothing.
  ASSERT_NE(std::string(bytes.begin(), bytes.end()), stored);
  fs::remove(dir / "pkg1" / big->filemd5name());
  // Stored names are the MD5 of the stored bytes plus the extension, so new bytes need a new name.
  // File and record are both changed to keep the earlier pack consistent.
  big->set_filemd5name(Helps::GetBytesMD5(bytes.data(), bytes.size()) + ".tavno3d");
  WriteFile(dir / "pkg1" / big->filemd5name(), std::string(bytes.begin(), bytes.end()));
  WriteRecord(dir / "pkg1/version.dat", r1);

  // Here --previous names the record itself; the other calls pass a folder.
  ASSERT_EQ(Pack("--scramble --version 2 --package " + Quote((dir / "pkg2").string()) + " --previous " +
                 Quote((dir / "pkg1/version.dat").string())),
            0);
  auto r2 = ReadRecord(dir / "pkg2/version.dat");
  const auto* big2 = FindEntry(r2, "UI/Big.tavno3d");
  // Scrambling afresh would give the bytes of the first pack, not these. The name therefore shows
  // that the packer recognised the content under the other scrambling and took over the stored
  // file.
  EXPECT_EQ(big2->filemd5name(), big->filemd5name());
  EXPECT_EQ(big2->version(), 1);
  EXPECT_EQ(ReadFile(dir / "pkg2" / big2->filemd5name()), std::string(bytes.begin(), bytes.end()));

  // A changed bundle gets new bytes and the new version.
  WriteFile(dir / "src/UI/Big.tavno3d/data.bytes", Noise(6000, 2));
  // The record of pkg2 still gives the bundle version 1, so the 3 expected below can come only
  // from the changed content.
  ASSERT_EQ(Pack("--scramble --version 3 --package " + Quote((dir / "pkg3").string()) + " --previous " +
                 Quote((dir / "pkg2").string())),
            0);
  EXPECT_EQ(FindEntry(ReadRecord(dir / "pkg3/version.dat"), "UI/Big.tavno3d")->version(), 3);
}

TEST_F(AssetPackTest, LoginServersGoIntoTheAppRecordInOrder) {
  std::string out;
  // The second server has an IPv6 host: fields are split at commas, so the colons of "::1" stay
  // within the host.
  ASSERT_EQ(Pack("--package " + Quote((dir / "pkg").string()) +
                     " --res-url http://127.0.0.1:1 --login-server 1,demo,127.0.0.1,4100 --login-server 2,second,::1,9",
                 &out),
            0)
      << out;
  AppVersion app;
  ASSERT_TRUE(engine::proto::Decode(ReadFile(dir / "pkg/appVersion.dat"), &app));
  ASSERT_EQ(app.loginservers_size(), 2);
  EXPECT_EQ(app.loginservers(0).serverid(), "1");
  EXPECT_EQ(app.loginservers(0).servername(), "demo");
  EXPECT_EQ(app.loginservers(0).loginip(), "127.0.0.1");
  EXPECT_EQ(app.loginservers(0).loginport(), 4100u);
  EXPECT_EQ(app.loginservers(1).servername(), "second");
  // In turn: three fields, a port that is no number, a port above 65535, and an empty ID. All are
  // usage errors with the same opening words.
  for (const char* bad : {"1,demo,127.0.0.1", "1,demo,127.0.0.1,port", "1,demo,127.0.0.1,70000", ",demo,h,1"}) {
    EXPECT_EQ(Pack("--package " + Quote((dir / "bad").string()) + " --res-url http://127.0.0.1:1 --login-server " + Quote(bad), &out), 2)
        << bad;
    EXPECT_NE(out.find("--login-server needs ID,NAME,HOST,PORT"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "bad")) << "nothing is written";
  }
}

}  // namespace
