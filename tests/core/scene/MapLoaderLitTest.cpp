// Map loading through the shared loader on a package packed by tools/assetpack: the record and the
// shaders first, the dependencies in order and the map bundle last, the engine scene, the callback
// once, and every failure handed to the caller.
#include "assets/BaseLoader.h"
#include "core/scene/MapLoaderLit.h"
#include "effects/image/ShaderManager.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/scene/SceneLoader.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

std::string MapRecord(const std::vector<std::string>& depends) {
  ConfigData::DB_MapConfig c;
  for (const auto& d : depends) c.add_depend_list(d);
  return c.SerializeAsString();
}

// The name inside the document is not the name the engine reports. Forest's document calls itself
// Whatever, and the test still expects the active scene to be Forest, after the asset.
std::string SceneDoc(const std::string& docName) {
  return R"({"name": ")" + docName + R"(", "objects": [{"name": "SceneRoot", "children": [{"name": "Ground"}]}]})";
}

// Packs a small set of maps, loads them one at a time through Load and keeps both the outcome of
// the callbacks and the list of requests the shared loader was seen holding.
class MapLoaderLitTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    ShaderManager::ResetForTest();
    LoadUtil::AssetBundleLoader::AddKeepBundle("Map");
    LoadUtil::AssetBundleLoader::AddKeepBundle("Map/texture");
    Source("Shader/S_Common.tavno3d/Lit.prefab", R"({"name": "Lit"})");
    Source("Shader/S_Common.tavno3d/Unlit.prefab", R"({"name": "Unlit"})");
    Source("Map/texture/Rocks.tavno3d/Rock.prefab", R"({"name": "Rock"})");
    Source("Map/texture/Trees.tavno3d/Tree.prefab", R"({"name": "Tree"})");
    Source("Map/Forest.tavno3d/Forest.scene", SceneDoc("Whatever"));
    // Trees stands before Rocks, against the alphabet, so a loader that sorted the dependencies
    // instead of keeping the record's order would be noticed.
    Source("Map/data/Forest.txt", MapRecord({"texture/Trees.tavno3d", "texture/Rocks.tavno3d"}));
    Source("Map/scene_plain.tavno3d/scene_plain.scene", SceneDoc("Plain"));
    Source("Map/data/scene_plain.txt", MapRecord({}));
    Source("Map/Gap.tavno3d/Gap.scene", SceneDoc("Gap"));
    Source("Map/data/Gap.txt", MapRecord({"texture/Missing.tavno3d"}));
    Source("Map/Bad.tavno3d/Bad.scene", SceneDoc("Bad"));
    Source("Map/data/Bad.txt", std::string("\x0a\xff\xff", 3));  // a truncated length: no record
    Source("Map/Empty.tavno3d/Other.prefab", R"({"name": "Other"})");
    Source("Map/data/Empty.txt", MapRecord({}));
    PackAndLoad();

    // StartThing marks the scene that is active before a load: once a map has replaced the scene
    // it is gone, after a failed load it must still be there.
    engine::SceneManager::LoadScene({{"name", "Start"}, {"objects", {{{"name", "StartThing"}}}}});
    common = GameVars::getCommonObj();
    // Every request the loader holds, by its urls, in the order first seen.
    hook = engine::FrameHooks::Add([this] { Snapshot(); });
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    engine::FrameHooks::Remove(hook);
    LoadUtil::AssetBundleLoader::dicKeepBundle.clear();
    ShaderManager::ResetForTest();
    // A load overwrites this static name, so it is put back for the tests that follow.
    MapLoaderLit::sceneLoginName = "Scene_xuanjue_03";
    ModuleTest::TearDown();
  }

  // Looks at the item being loaded, then those in progress, then the queue, which gives the order
  // of the requests list. Requests are told apart by their urls alone, so the same request seen
  // over many frames is kept once, and so is an identical one made later.
  void Snapshot() {
    auto see = [this](const LoadUtil::LoadDataItemPtr& item) {
      if (!item || item->urlArr.empty()) return;
      for (const auto& r : requests)
        if (r == item->urlArr) return;
      requests.push_back(item->urlArr);
    };
    see(loader->nowLoadData);
    for (const auto& i : loader->now_loadItems) see(i);
    for (const auto& i : loader->queue_LoadDataItem) see(i);
  }

  // Shared between the test and both callbacks, so a late call still has something valid to write
  // to. The scene root and name are taken at the moment of the done callback, since a later look
  // could not tell whether the scene was ready by then.
  struct Outcome {
    int done = 0;
    int errors = 0;
    std::vector<std::string> failed;
    bool rootAtDone = false;
    std::string sceneAtDone;
  };
  std::shared_ptr<Outcome> Load(const std::string& map) {
    auto o = std::make_shared<Outcome>();
    MapLoaderLit* m = common->AddComponent<MapLoaderLit>();
    m->LoadMap(
        map,
        [o] {
          ++o->done;
          o->rootAtDone = engine::GameObject::Find("SceneRoot") != nullptr;
          o->sceneAtDone = engine::SceneManager::activeSceneName();
        },
        [o](const std::vector<std::string>& urls) {
          ++o->errors;
          o->failed = urls;
        });
    // Taken by hand right after the call, so the first request is noted before a frame can move it
    // on.
    Snapshot();
    // Either callback ends the wait. The five frames after it give a second, unwanted call the
    // chance to raise a count above 1.
    RunUntil([o] { return o->done + o->errors > 0; });
    engine::Application::RunFrames(5);  // nothing more comes
    return o;
  }

  engine::GameObject* common = nullptr;
  int hook = 0;
  std::vector<std::vector<std::string>> requests;
};

TEST_F(MapLoaderLitTest, RecordAndShadersThenDependenciesInOrderThenTheScene) {
  auto o = Load("Forest");
  EXPECT_EQ(o->errors, 0);
  ASSERT_EQ(o->done, 1) << "called back exactly once";
  EXPECT_TRUE(o->rootAtDone) << "after the engine scene finished loading";
  EXPECT_EQ(o->sceneAtDone, "Forest");
  EXPECT_FALSE(engine::GameObject::Find("StartThing"));
  EXPECT_TRUE(engine::GameObject::Find(GameVars::commonKey)) << "the common object survives the map";
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], (std::vector<std::string>{"Map/data/Forest.txt", "Shader/S_Common.tavno3d"}));
  EXPECT_EQ(requests[1], (std::vector<std::string>{"Map/texture/Trees.tavno3d", "Map/texture/Rocks.tavno3d",
                                                   "Map/Forest.tavno3d"}));
  EXPECT_TRUE(ShaderManager::instance()->bundle) << "the shader registry took the common bundle";
  EXPECT_FALSE(loader->GetData_Obj("Map/data/Forest.txt")) << "the record is released";
  EXPECT_EQ(MapLoaderLit::sceneLoginName, "Forest");
  EXPECT_FALSE(MapLoaderLit::isInCreateScene()) << "the lower-cased scene name against the name as asked";
}

TEST_F(MapLoaderLitTest, AMapWithoutDependenciesLoadsOnlyItsBundle) {
  auto o = Load("scene_plain");
  ASSERT_EQ(o->done, 1);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], std::vector<std::string>{"Map/scene_plain.tavno3d"});
  // scene_plain is lower case already, so lowering it changes nothing and the names match, where
  // Forest became forest and did not.
  EXPECT_TRUE(MapLoaderLit::isInCreateScene());
}

TEST_F(MapLoaderLitTest, EveryFailureReachesTheCallerAndNeverTheDoneCallback) {
  struct Case {
    const char* map;
    std::vector<std::string> failed;
    const char* why;
  };
  // The four maps run in one test on the same start scene. Each list of failed urls holds only the
  // file at fault: Gap reports its missing dependency and not the map bundle requested with it.
  for (const Case& c : {Case{"Gap", {"Map/texture/Missing.tavno3d"}, "a dependency file is missing"},
                        Case{"Nowhere", {"Map/data/Nowhere.txt"}, "the record file is missing"},
                        Case{"Bad", {"Map/data/Bad.txt"}, "the record does not decode"},
                        Case{"Empty", {"Map/Empty.tavno3d"}, "the map bundle holds no scene of that name"}}) {
    SCOPED_TRACE(c.why);
    // Cleared for each map, so an error logged for one cannot satisfy the check for the next.
    logs.clear();
    auto o = Load(c.map);
    EXPECT_EQ(o->done, 0);
    EXPECT_EQ(o->errors, 1);
    EXPECT_EQ(o->failed, c.failed);
    EXPECT_GE(CountLogs(engine::LogType::Error, std::string("the map ") + c.map + " failed"), 1);
  }
  EXPECT_TRUE(engine::GameObject::Find("StartThing")) << "no scene was replaced";
}

}  // namespace
