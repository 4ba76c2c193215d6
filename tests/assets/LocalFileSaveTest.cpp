/*
 * Drives the queue that writes downloaded bodies into the cache folder. The fixture publishes a
 * record of three out-of-date files and lowers the number of bytes handled per frame; tests then
 * push finished requests, run frames, and check the files, the version state and the completion
 * signals. The step size, the facade and AssetVersion are global, so they are set up anew for each
 * test, and the step size is restored afterwards.
 */
#include "assets/LocalFileSave.h"

#include <map>
#include <random>
#include <tuple>

#include "assets/AssetVersion.h"
#include "assets/Helps.h"
#include "core/base/AppFacade.h"
#include "engine/http/WebRequest.h"
#include "engine/mvc/Facade.h"
#include "engine/mvc/Mediator.h"
#include "tests/assets/AssetFixture.h"

namespace {
using namespace assettest;

// Counts through a pointer to the fixture's own field, so the listener must be gone before the
// fixture is. TearDown sees to that by uninstalling the facade.
struct DoneListener : engine::mvc::Mediator {
  explicit DoneListener(int* n) : Mediator("LocalFileSaveTestListener"), count(n) {}
  std::vector<std::string> ListNotificationInterests() const override { return {LocalFileSave::LocalFileSave_allDone}; }
  void HandleNotification(const engine::mvc::INotification&) override { ++*count; }
  int* count;
};

class LocalFileSaveTest : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    engine::mvc::Facade::Uninstall();
    savedStep_ = LocalFileSave::stepBytes;
    // Small enough to spread a.bin over several frames: 5500 bytes need 6 slices, while b.bin and
    // c.bin fit in one each.
    LocalFileSave::stepBytes = 1000;
    record = std::make_shared<com::orbix::proto::ResouceVersion>();
    record->set_version(2);
    record->set_svnversion(0);
    record->set_savetime("t");
    for (auto [name, size, seed] : {std::tuple{"a.bin", 5500, 1}, std::tuple{"b.bin", 800, 2}, std::tuple{"c.bin", 300, 3}}) {
      std::string body = Random(size, seed);
      bodies[name] = body;
      auto* e = record->add_versionfiles();
      e->set_filename(name);
      e->set_version(2);
      // Behind the published version 2, so all three files start out needing an update; Push
      // ignores files that are current.
      e->set_localversion(1);
      // The name carries the MD5 of the true body, which lets a wrong body be recognised.
      e->set_filemd5name(Helps::GetBytesMD5(body.data(), body.size()) + ".bin");
      e->set_forceupdate(false);
      e->set_size(size);
    }
    AssetVersion::instance()->Init(nullptr, record);
    AppFacade::instance()->RegisterMediator(std::make_shared<DoneListener>(&notified));
    saver = LocalFileSave::instance();
    saver->onAllWriteDone = [this] { ++allDone; };
  }
  void TearDown() override {
    LocalFileSave::stepBytes = savedStep_;
    engine::mvc::Facade::Uninstall();
    AssetFixture::TearDown();
  }
  // A fixed seed gives the same bytes on each run, and they can include zeros, so the body is
  // handled as binary data.
  static std::string Random(size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(g());
    return s;
  }
  // A finished request whose body is `content` (read from a local file).
  engine::WebRequestPtr Fetched(const std::string& content) {
    // The counter gives each request its own file, so the same content can be fetched twice
    // without one overwriting the other.
    fs::path p = dir / ("body" + std::to_string(fetches++));
    WriteFile(p, content);
    auto r = engine::WebRequest::Get(p.string());
    r->SendWebRequest();
    while (!r->isDone()) engine::WebRequest::PollAll();
    EXPECT_TRUE(r->error().empty()) << r->error();
    return r;
  }
  fs::path CachePath(const std::string& name) {
    return cache / AssetVersion::instance()->GetServerFileInfo(name)->filemd5name();
  }
  // Files ending in _TMP are unfinished writes; none may remain once the queue has drained,
  // whether a body was kept or dropped.
  bool NoTmp() {
    for (auto& e : fs::directory_iterator(cache))
      if (e.path().string().ends_with("_TMP")) return false;
    return true;
  }

  std::shared_ptr<com::orbix::proto::ResouceVersion> record;
  std::map<std::string, std::string> bodies;
  LocalFileSave* saver = nullptr;
  int allDone = 0, notified = 0, fetches = 0;

 private:
  size_t savedStep_ = 0;
};

TEST_F(LocalFileSaveTest, WritesVerifiedBodiesUnderTheirMd5NamesAFrameSliceAtATime) {
  saver->Push(Fetched(bodies["a.bin"]), "a.bin");
  saver->Push(Fetched(bodies["b.bin"]), "b.bin");
  EXPECT_EQ(saver->waitList.size(), 2u);

  engine::Application::RunFrame();
  EXPECT_TRUE(saver->isBusy) << "5500 bytes at 1000 a frame take several frames";
  // The final name must not exist while the body is only partly written, or a reader could pick up
  // a truncated file.
  EXPECT_FALSE(fs::exists(CachePath("a.bin")));
  int frames = 1;
  // The cap turns a queue that never finishes into a failed check instead of an endless loop.
  while (allDone == 0 && frames < 100) {
    engine::Application::RunFrame();
    ++frames;
  }
  // The bodies alone make 6 + 1 = 7 slices, so a count above 10 means that further steps take up
  // frames too.
  EXPECT_GT(frames, 10);
  EXPECT_EQ(allDone, 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(CountLog("LocalFileSave.allDone !!!!!!"), 1);
  EXPECT_EQ(CountLog("Write LocalFile\t" + CachePath("a.bin").string()), 1);
  for (const char* name : {"a.bin", "b.bin"}) {
    EXPECT_EQ(ReadFile(CachePath(name)), bodies[name]) << name;
    EXPECT_FALSE(AssetVersion::instance()->IsAssetNeedUpdate(name)) << name;
  }
  EXPECT_TRUE(NoTmp());
  engine::Application::RunFrames(5);
  EXPECT_EQ(allDone, 1) << "once per drained queue";
}

// A body that fails the MD5 check leaves no file and no version change, so c.bin is still due for
// download. The completion callback must fire all the same, or whoever waits for the queue would
// wait forever.
TEST_F(LocalFileSaveTest, AWrongBodyIsDroppedAndTheQueueStillEnds) {
  saver->Push(Fetched("not the published bytes"), "c.bin");
  ASSERT_TRUE(RunFramesUntil([&] { return allDone > 0; }, 50));
  EXPECT_FALSE(fs::exists(CachePath("c.bin")));
  EXPECT_TRUE(NoTmp());
  EXPECT_TRUE(AssetVersion::instance()->IsAssetNeedUpdate("c.bin"));
  EXPECT_EQ(CountLog("Write LocalFile"), 0);
  EXPECT_EQ(CountLog("LocalFileSave md5 mismatch : c.bin"), 1);
}

TEST_F(LocalFileSaveTest, OnlyFinishedBodiesOfOutOfDateFilesAreQueuedOnce) {
  AssetVersion::instance()->UpdateLocalMD5("b.bin");
  saver->Push(Fetched(bodies["b.bin"]), "b.bin");         // current already
  saver->Push(Fetched(bodies["c.bin"]), "Unknown.bin");   // not in the table
  // Created but never sent, so it is not done and Push has to refuse it.
  auto unsent = engine::WebRequest::Get((dir / "nothing").string());
  saver->Push(unsent, "a.bin");                           // not finished
  EXPECT_TRUE(saver->waitList.empty());
  saver->Push(Fetched(bodies["c.bin"]), "c.bin");
  // The same file name is already waiting, so this second push adds nothing.
  saver->Push(Fetched(bodies["c.bin"]), "c.bin");
  EXPECT_EQ(saver->waitList.size(), 1u);

  // A body whose file became current while it waited is dropped unwritten.
  saver->Push(Fetched(bodies["a.bin"]), "a.bin");
  // a.bin was out of date when pushed and becomes current only now, so the state has to be checked
  // again when its turn comes. The queue still finishes and writes c.bin.
  AssetVersion::instance()->UpdateLocalMD5("a.bin");
  ASSERT_TRUE(RunFramesUntil([&] { return allDone > 0; }, 50));
  EXPECT_EQ(ReadFile(CachePath("c.bin")), bodies["c.bin"]);
  EXPECT_FALSE(fs::exists(CachePath("a.bin")));
}

}  // namespace
