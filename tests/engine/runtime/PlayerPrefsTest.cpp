#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class PlayerPrefsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::SetPersistentDataPath(dir.path());
  }
  void TearDown() override {
    EngineTest::TearDown();
    Application::SetPersistentDataPath("");
  }
  // A restart: the in-memory state is gone, the file stays.
  static void Restart() { PlayerPrefs::Unload(); }
  test::TempDir dir;
};
}  // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
  EXPECT_EQ(PlayerPrefs::GetInt("IsUseSDKLogin", 1), 1);
  PlayerPrefs::SetInt("IsPreUpdate", 1);
  PlayerPrefs::SetFloat("Sound_BGM_Volume", 0.25f);
  PlayerPrefs::SetFloat("whole", 2.0f);
  PlayerPrefs::SetString("old.user", "名字 \"quoted\"");
  PlayerPrefs::SetInt("gone", 5);
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("IsPreUpdate"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound_BGM_Volume", 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f) << "a whole float stays a float";
  EXPECT_EQ(PlayerPrefs::GetString("old.user"), "名字 \"quoted\"");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // One type per key: another type reads as the default.
  EXPECT_EQ(PlayerPrefs::GetInt("Sound_BGM_Volume", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("IsPreUpdate", "d"), "d");
  EXPECT_FALSE(std::filesystem::exists(dir.file("PlayerPrefs.json.tmp")));
}

TEST_F(PlayerPrefsTest, ChangesAreWrittenAtTheEndOfTheFrame) {
  PlayerPrefs::SetInt("a", 7);
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));
  Application::RunFrame();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 7);
  PlayerPrefs::DeleteAll();
  Application::RunFrame();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, TornOrGarbageFileIsReportedAndSetAside) {
  const std::string cases[] = {"{\"IsPreUpdate\": 1, \"old.us", "\x01\x02garbage", "[1, 2, 3]", ""};
  for (const std::string& content : cases) {
    dir.Write("PlayerPrefs.json", content);
    Restart();
    logs.clear();
    EXPECT_EQ(PlayerPrefs::GetInt("IsPreUpdate", 0), 0);
    EXPECT_TRUE(Logged(LogType::Error, "is damaged")) << content;
    EXPECT_EQ(dir.Read("PlayerPrefs.json.bad"), content) << "the damaged file is kept for a look";
    PlayerPrefs::SetInt("IsPreUpdate", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("IsPreUpdate"), 1) << "a new file replaces the damaged one";
  }
  // A leftover temporary file of an interrupted write changes nothing.
  dir.Write("PlayerPrefs.json.tmp", "{\"IsPreUpdate\": 0");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("IsPreUpdate"), 1);
}

TEST_F(PlayerPrefsTest, UnwritableFolderIsAnErrorNotACrash) {
  std::string blocker = dir.Write("file", "x");
  Application::SetPersistentDataPath(blocker + "/sub");
  PlayerPrefs::SetInt("k", 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(Logged(LogType::Error, "PlayerPrefs: save failed"));
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1) << "the value stays in memory";
}

TEST_F(PlayerPrefsTest, StringsThatAreNotUtf8ComeBackByteForByte) {
  const std::string raw("\xff\xfe raw \xc3");  // bytes no UTF-8 text holds
  PlayerPrefs::SetString("blob", raw);
  PlayerPrefs::SetString("text", "名字");
  PlayerPrefs::SetInt("n", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("blob"), raw);
  EXPECT_EQ(PlayerPrefs::GetString("text"), "名字");
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 3);
  EXPECT_NE(dir.Read("PlayerPrefs.json").find("\"名字\""), std::string::npos) << "valid text stays plain JSON text";
  EXPECT_EQ(PlayerPrefs::GetInt("blob", -1), -1) << "still a string";
}

TEST_F(PlayerPrefsTest, ASaveThatKeepsFailingIsLoggedOnceAndRetriedAfterGrowingPauses) {
  std::string blocker = dir.Write("blocker", "x");
  Application::SetPersistentDataPath(blocker + "/sub");
  PlayerPrefs::SetInt("k", 1);
  Application::RunFrames(300);  // 30 s of frames
  EXPECT_EQ(Count(LogType::Error), 1);
  EXPECT_TRUE(Logged(LogType::Error, "PlayerPrefs: save failed"));

  // The folder becomes writable: the write waits for the next retry instead of the next frame.
  std::filesystem::remove(blocker);
  Application::RunFrame();
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));
  int frames = 1;
  while (!std::filesystem::exists(PlayerPrefs::FilePath()) && frames < 1000) {
    Application::RunFrame();
    ++frames;
  }
  EXPECT_LE(frames, 600) << "the pause is at most a minute";
  EXPECT_EQ(Count(LogType::Error), 1);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}
