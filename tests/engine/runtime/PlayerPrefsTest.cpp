#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"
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
  // A restart: the in-memory state is gone, the file stays (the write in flight ends first).
  static void Restart() { PlayerPrefs::Unload(); }
  // One frame; a background write in flight is waited for first (its result arrives in this
  // frame), so what the frames see does not depend on the disk's speed.
  static void RunFrameAfterWrite() {
    if (PlayerPrefs::isWriting()) MainThreadQueue::WaitForPosts(std::chrono::seconds(5));
    Application::RunFrame();
  }
  // Runs such frames until a background write has started and ended. The number of frames run.
  static int RunUntilWritten(int maxFrames = 1000) {
    int before = PlayerPrefs::backgroundWrites();
    int frames = 0;
    while (frames < maxFrames && (PlayerPrefs::backgroundWrites() == before || PlayerPrefs::isWriting())) {
      RunFrameAfterWrite();
      ++frames;
    }
    return frames;
  }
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

TEST_F(PlayerPrefsTest, ChangesAreWrittenOnAWorkerAboutOnceASecond) {
  PlayerPrefs::SetInt("a", 7);
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));
  Application::RunFrame();
  EXPECT_TRUE(PlayerPrefs::isWriting()) << "handed to the worker pool: the frame does not wait for the disk";
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 7) << "reads see the store";
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 7);

  // A change every frame for 3 s (frames of 0.1 s): a write about once a second, one at a time.
  int before = PlayerPrefs::backgroundWrites();
  for (int i = 1; i <= 30; ++i) {
    PlayerPrefs::SetInt("n", i);
    Application::RunFrame();
    EXPECT_EQ(PlayerPrefs::GetInt("n"), i);
  }
  int writes = PlayerPrefs::backgroundWrites() - before;
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, 4);
  RunUntilWritten();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 30) << "the last change reaches the disk in a later write";

  PlayerPrefs::DeleteAll();
  RunUntilWritten();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("PlayerPrefs.json.tmp")));
}

// Save, a pause, a quit and the shutdown write at once, after the write in flight.
TEST_F(PlayerPrefsTest, SaveQuitPauseAndShutdownWriteAtOnce) {
  struct Case {
    const char* name;
    void (*end)();
  } cases[] = {
      {"Save", [] { ASSERT_TRUE(PlayerPrefs::Save()); }},
      {"Pause", [] { Application::Pause(true); }},
      {"Quit", [] {
         Application::Quit();
         Application::RunFrames(1);
       }},
      {"Shutdown", [] { Application::Shutdown(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::SetInt("first", ++n);
    Application::RunFrame();  // a background write of "first" starts
    PlayerPrefs::SetInt("second", n);
    c.end();
    EXPECT_FALSE(PlayerPrefs::isWriting());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("first"), n);
    EXPECT_EQ(PlayerPrefs::GetInt("second"), n);
    Application::Reset();
    Application::UseVirtualClock(0.1);
    Application::SetPersistentDataPath(dir.path());
  }
}

// Without a folder nothing is written, the working folder least of all.
TEST_F(PlayerPrefsTest, NoFolderKeepsTheValuesInMemory) {
  const std::filesystem::path stray = std::filesystem::current_path() / "PlayerPrefs.json";
  const bool strayBefore = std::filesystem::exists(stray);
  Application::SetPersistentDataPath("");
  const int writesBefore = PlayerPrefs::backgroundWrites();
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  PlayerPrefs::SetInt("k", 1);
  Application::RunFrames(30);
  PlayerPrefs::SetString("s", "v");
  Application::RunFrames(30);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
  EXPECT_EQ(Count(LogType::Warning), 1);
  EXPECT_TRUE(Logged(LogType::Warning, "kept in memory only"));
  EXPECT_EQ(Count(LogType::Error), 0);
  EXPECT_EQ(PlayerPrefs::backgroundWrites(), writesBefore);
  if (!strayBefore) {
    EXPECT_FALSE(std::filesystem::exists(stray));
  }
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
  for (int i = 0; i < 300; ++i) RunFrameAfterWrite();  // 30 s of frames
  EXPECT_EQ(Count(LogType::Error), 1);
  EXPECT_TRUE(Logged(LogType::Error, "PlayerPrefs: save failed"));

  // The folder becomes writable: the write waits for the next retry instead of the next frame.
  std::filesystem::remove(blocker);
  RunFrameAfterWrite();
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));
  int frames = 1;
  for (; !std::filesystem::exists(PlayerPrefs::FilePath()) && frames < 1000; ++frames) RunFrameAfterWrite();
  EXPECT_LE(frames, 600) << "the pause is at most a minute";
  EXPECT_EQ(Count(LogType::Error), 1);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}
