// Engine scenes loaded by name from loaded asset bundles, awaited by a task.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Turns text into the byte vector that AssetBundle::Build takes as an entry's content.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A map bundle holding one scene (and a template beside it).
AssetBundlePtr MapBundle(const std::string& entryName, const std::string& sceneJson) {
  // Each entry pairs a header, whose second value is the kind of asset, with its bytes. The
  // template sits beside the scene so that a test can show that the kind decides what is loadable:
  // "Tree" is in the bundle and still is no scene.
  Bytes file = AssetBundle::Build({{{entryName, "scene", {}}, B(sceneJson)},
                                   {{"Tree.prefab", "template", {}}, B(R"({"name":"Tree"})")}});
  std::string error;
  AssetBundlePtr b = AssetBundle::LoadFromMemory(std::move(file), &error);
  EXPECT_TRUE(b) << error;
  return b;
}

// The document's own name differs from every entry name used here, so activeSceneName() shows
// which of the two wins. For the entry "Maps/Scene_Forest.scene" the scene ends up as
// "Scene_Forest": folder and extension are dropped and "IgnoredDocName" is not used.
const char* kMapScene = R"({"name": "IgnoredDocName", "objects": [
  {"name": "SceneRoot", "children": [{"name": "Ground"}]}, {"name": "Light"}]})";

class SceneByNameTest : public EngineTest {
 protected:
  // Starts a task that loads the scene and records when the wait ended.
  void LoadInTask(const std::string& name) {
    // The lambda captures nothing on purpose of lifetime: coroutine parameters are copied into the
    // coroutine's frame, while captures would stay in the lambda object, which dies when
    // LoadInTask returns. The task resumes after that, so self and the name must come in as
    // parameters. The fixture itself has to outlive the task.
    auto body = [](SceneByNameTest* self, std::string n) -> Task {
      auto op = SceneManager::LoadSceneAsyncByName(n);
      // The wait goes through the general operation pointer, while op keeps the loader's own type
      // for reading the result afterwards.
      AsyncOperationPtr wait = op;
      self->startedFrame = Time::frameCount();
      co_await wait;
      self->doneFrame = Time::frameCount();
      self->failed = op->failed;
      // Looked up in the resumed task itself, so it tells what exists at the moment the wait ends
      // and not some frames later.
      self->sceneRootSeen = GameObject::Find("SceneRoot") != nullptr;
    };
    Task t = body(this, name);
    handle = StartTask(std::move(t));
  }
  TaskHandle handle;
  // The starting values of the results are the failing ones: a task that never gets past its wait
  // leaves doneFrame at -1, failed at true and sceneRootSeen at false.
  int startedFrame = -1;
  int doneFrame = -1;
  bool failed = true;
  bool sceneRootSeen = false;
};

TEST_F(SceneByNameTest, ALoadedBundlesSceneLoadsByNameOnALaterFrame) {
  // The innermost braces make one object and the pair around them an array, so "objects" becomes
  // [{"name": "Old"}].
  SceneManager::LoadScene({{"name", "First"}, {"objects", {{{"name", "Old"}}}}});
  GameObject* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  // The pointer must stay in scope for the whole test, because a scene can no longer be found by
  // name once its bundle is gone.
  AssetBundlePtr bundle = MapBundle("Maps/Scene_Forest.scene", kMapScene);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(SceneManager::CanLoadScene("Scene_Forest"));
  EXPECT_TRUE(SceneManager::CanLoadScene("scene_forest")) << "letter case ignored";
  EXPECT_FALSE(SceneManager::CanLoadScene("Tree")) << "templates are no scenes";

  Application::RunFrames(2);
  LoadInTask("scene_forest");
  EXPECT_FALSE(handle.isDone());
  EXPECT_EQ(SceneManager::activeSceneName(), "First") << "nothing changes inside the call";
  EXPECT_TRUE(GameObject::Find("Old"));

  // The load needs at least one frame, as the handle was not done right after the call. Three
  // frames are the most it may take here.
  Application::RunFrames(3);
  ASSERT_TRUE(handle.isDone());
  EXPECT_FALSE(failed);
  EXPECT_GT(doneFrame, startedFrame);
  EXPECT_TRUE(sceneRootSeen) << "\"SceneRoot\" is there when the wait ends";
  EXPECT_EQ(SceneManager::activeSceneName(), "Scene_Forest") << "named as the bundle spells it";
  EXPECT_FALSE(GameObject::Find("Old"));
  EXPECT_TRUE(GameObject::Find("Light"));
  EXPECT_TRUE(GameObject::Find("Kept")) << "kept across scene loads";
  EXPECT_GT(SceneManager::sceneLoadTime(), 0) << "scene time restarts";
}

// There are two ways for a bundle to stop offering its scenes: Unload while the pointer is still
// held (Scene_A), and dropping the last pointer (Scene_B). In both, as for a name never offered,
// the caller gets an operation that is already done and failed, not a null pointer or an
// exception, so no frame has to run before it is checked.
TEST_F(SceneByNameTest, ANameNoLoadedBundleOffersFailsAtOnceWithAnError) {
  AssetBundlePtr bundle = MapBundle("Scene_A.scene", kMapScene);
  AssetBundlePtr other = MapBundle("Scene_B.scene", kMapScene);
  bundle->Unload(false);
  other.reset();
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"Scene_A", "its bundle was unloaded"}, Case{"Scene_B", "its bundle is gone"},
                        Case{"Scene_None", "no bundle holds it"}}) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(SceneManager::CanLoadScene(c.name));
    auto op = SceneManager::LoadSceneAsyncByName(c.name);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(Logged(LogType::Error, std::string("Scene '") + c.name + "'"));
  }
}

// A load by name can fail at two stages. Text that is no JSON fails inside the call, so op1 is
// done with no frame run. A readable document with an unknown component type fails only when the
// objects are built in a later frame, so op2 is still open after the call.
TEST_F(SceneByNameTest, ABrokenSceneFailsTheOperationAndKeepsTheCurrentScene) {
  SceneManager::LoadScene({{"name", "First"}, {"objects", {{{"name", "Old"}}}}});
  AssetBundlePtr notJson = MapBundle("Broken.scene", "{ not json");
  AssetBundlePtr badTree = MapBundle("BadTree.scene", R"({"objects": [{"components": [{"type": "NoSuchType"}]}]})");

  auto op1 = SceneManager::LoadSceneAsyncByName("Broken");
  EXPECT_TRUE(op1->isDone() && op1->failed) << "the document is read at the call";

  auto op2 = SceneManager::LoadSceneAsyncByName("BadTree");
  EXPECT_FALSE(op2->isDone());
  Application::RunFrames(2);
  EXPECT_TRUE(op2->isDone() && op2->failed);
  // The operation carries the reason as text, since there is no caller left to catch an exception
  // in that later frame.
  EXPECT_NE(op2->error.find("NoSuchType"), std::string::npos) << op2->error;
  EXPECT_EQ(SceneManager::activeSceneName(), "First");
  // The old scene may be removed only once the new tree has been built, or this object would be
  // lost with the failed load.
  EXPECT_TRUE(GameObject::Find("Old"));
}

TEST_F(SceneByNameTest, ABundleLoadedAsynchronouslyOffersItsScenesOnceLoaded) {
  Bytes file = AssetBundle::Build({{{"Scene_Async.scene", "scene", {}}, B(kMapScene)}});
  auto req = AssetBundle::LoadFromMemoryAsync(std::move(file));
  // Parsing ends at no fixed frame, so the loop runs until the request is done. The limit of 10
  // frames makes a stuck request fail the next check instead of hanging the test.
  for (int i = 0; i < 10 && !req->isDone(); ++i) Application::RunFrame();
  ASSERT_TRUE(req->isDone() && req->assetBundle);
  EXPECT_TRUE(SceneManager::CanLoadScene("Scene_Async"));
  LoadInTask("Scene_Async");
  Application::RunFrames(3);
  ASSERT_TRUE(handle.isDone());
  EXPECT_FALSE(failed);
  EXPECT_EQ(SceneManager::activeSceneName(), "Scene_Async");
}

// A bundle parsed off the main thread (by a worker, or by a request's receiver) offers its scenes
// when its request completes on the main thread, not while it is parsed.
TEST_F(SceneByNameTest, ScenesOfABundleParsedOffTheMainThreadBecomeLoadableWhenItsRequestCompletes) {
  test::TempDir dir;
  const std::string path = dir.Write("map.bundle", "");
  {
    Bytes file = AssetBundle::Build({{{"Scene_Web.scene", "scene", {}}, B(kMapScene)}});
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a request reads it. Binary mode keeps the bytes from being changed as line ends.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  // One way of getting a bundle parsed away from the main thread. hasBundle may be called only
  // after start, which fills the request pointer it looks into.
  struct Road {
    const char* name;
    std::function<AsyncOperationPtr()> start;
    std::function<bool()> hasBundle;
  };
  // Both requests are declared outside the lambdas, which hold them by reference. They also keep
  // the finished bundles alive while the scene names are checked.
  std::shared_ptr<AssetBundleCreateRequest> created;
  std::shared_ptr<WebRequest> fetched;
  const Road roads[] = {
      {"worker", [&]() -> AsyncOperationPtr {
         Bytes file = AssetBundle::Build({{{"Scene_Worker.scene", "scene", {}}, B(kMapScene)}});
         created = AssetBundle::LoadFromMemoryAsync(std::move(file));
         return created;
       },
       [&] { return created->assetBundle != nullptr; }},
      {"web request", [&]() -> AsyncOperationPtr {
         fetched = WebRequest::Get(path);
         fetched->SetDownloadHandler(std::make_unique<DownloadHandlerAssetBundle>());
         return fetched->SendWebRequest();
       },
       [&] { return fetched->downloadHandlerAs<DownloadHandlerAssetBundle>()->assetBundle() != nullptr; }},
  };
  // Same order as roads: the loop uses one index for both.
  const char* scenes[] = {"Scene_Worker", "Scene_Web"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(roads[i].name);
    AsyncOperationPtr op = roads[i].start();
    // The parse has ended and its result waits for the main thread.
    for (int k = 0; k < 100 && MainThreadQueue::pendingCount() == 0; ++k)
      MainThreadQueue::WaitForPosts(std::chrono::milliseconds(100));
    // No frame has run since the start, so the posted result is still in the queue. The loop above
    // gives up after 100 waits of 100 ms, about 10 seconds, and then this check fails instead of
    // the test hanging.
    ASSERT_GT(MainThreadQueue::pendingCount(), 0u);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(SceneManager::CanLoadScene(scenes[i])) << "not while it is parsed";
    // One frame takes the result from the queue, which completes the operation and makes the scene
    // loadable in the same step.
    Application::RunFrame();
    ASSERT_TRUE(op->isDone());
    ASSERT_TRUE(roads[i].hasBundle());
    EXPECT_TRUE(SceneManager::CanLoadScene(scenes[i]));
  }
  // Disposing the request lets go of the bundle its download handler held. The test keeps no
  // pointer of its own, so the scene name goes too.
  fetched->Dispose();
  EXPECT_FALSE(SceneManager::CanLoadScene("Scene_Web")) << "gone with its bundle";
}

}  // namespace
