/*
 * Checks the pool from C++ through the two maps that hold its state: dicObj gives the key of an
 * object that is out, dicCache the parked objects of a key. A load takes a parked object of its
 * key or makes a new one from a cached template, and a return parks the object under cacheRoot or
 * destroys it. A return needs the token of the current hand-out, so TokenOf is asked before
 * RecoverObj. Destruction shows only after a frame has run, which is why RunFrame comes before the
 * checks on it.
 */
#include "core/lua/PrefabPoolUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/core/CoreTestFixture.h"
#include "assets/AssetContainer.h"
#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

namespace {

using engine::GameObject;
using engine::Ref;

// SetUp fills the loader's data cache by hand, so the pool finds its templates without reading a
// file. The loader is also put in GameVars.
class PrefabPoolUtilTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    // A container bundle with two templates, and a bundle whose cached value is its main template.
    auto box = std::make_shared<AssetContainer>();
    box->CreateAllAssets({Tmpl("Hero"), Tmpl("Monster")}, "ui/box.bundle.tavno3d");
    Cache("UI/Box.bundle.tavno3d", box);
    Cache("UI/Single.tavno3d", Tmpl("Single"));
  }
  static std::shared_ptr<engine::Template> Tmpl(const std::string& name) {
    return std::make_shared<engine::Template>(name, nlohmann::json{{"name", name}, {"children", {{{"name", "child"}}}}});
  }
  // The cache entry is stored under ConvertUrl's result, while the pool's own keys keep the url as
  // the caller wrote it.
  void Cache(const std::string& url, LoadUtil::AssetValue value) {
    loader->GetDataCache()[LoadUtil::LoaderTools::ConvertUrl(url)] = LoadUtil::AssetReference::Create(std::move(value));
  }
  // A return by the object's holder, with the token of its hand-out.
  static void Give(PrefabPoolUtil& pool, GameObject* obj) { pool.RecoverObj(obj, pool.TokenOf(obj)); }
  LoadUtil::GameLoader* loader = nullptr;
};

// Objects a and b are returned in that order and come back in that order. The Monster load between
// them must leave the Hero queue alone.
TEST_F(PrefabPoolUtilTest, ReturnedObjectsAreParkedAndHandedOutOldestFirst) {
  PrefabPoolUtil pool("HeroPool");
  ASSERT_TRUE(pool.cacheRoot);
  EXPECT_EQ(pool.cacheRoot->name, "HeroPool");
  EXPECT_TRUE(pool.cacheRoot->dontDestroyOnLoad());

  GameObject* a = pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero");
  GameObject* b = pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name, "Hero(Clone)");
  EXPECT_TRUE(a->activeSelf());
  // The key is the url and the template name joined by "@".
  EXPECT_EQ(pool.dicObj.at(a->GetInstanceID()), "UI/Box.bundle.tavno3d@Hero");

  Give(pool, a);
  Give(pool, b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool.cacheRoot->transform());
  ASSERT_EQ(pool.dicCache["UI/Box.bundle.tavno3d@Hero"].size(), 2u);
  // dicObj lists only objects that are out, so two returns empty it, and the three loads below
  // bring it to 3.
  EXPECT_TRUE(pool.dicObj.empty());

  // Another template of the same bundle has its own key.
  GameObject* m = pool.LoadGameObject("UI/Box.bundle.tavno3d", "Monster");
  EXPECT_EQ(m->name, "Monster(Clone)");
  EXPECT_EQ(pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero"), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero"), b);
  EXPECT_EQ(pool.dicObj.size(), 3u);
}

TEST_F(PrefabPoolUtilTest, ASecondReturnIsHarmlessAndAFullKeyDestroys) {
  PrefabPoolUtil pool("Pool");
  GameObject* once = pool.LoadGameObject("UI/Single.tavno3d");
  EXPECT_EQ(pool.dicObj.at(once->GetInstanceID()), "UI/Single.tavno3d") << "no template name: the url alone";
  Give(pool, once);
  Give(pool, once);
  // A destruction queued by the second return would take effect in this frame and show in the next
  // check.
  engine::Application::RunFrame();
  EXPECT_FALSE(once->IsDestroyed());
  EXPECT_EQ(pool.dicCache["UI/Single.tavno3d"].size(), 1u);

  std::vector<Ref<GameObject>> out;  // the first is `once` again
  // The loop runs one time more than the limit. With a limit of 100 it takes out 101 objects: the
  // parked one and 100 new ones. The returns then fill the key to 100 and leave no room for the
  // last.
  for (size_t i = 0; i <= PrefabPoolUtil::MaxCachePerKey; ++i) out.emplace_back(pool.LoadGameObject("UI/Single.tavno3d"));
  for (auto& r : out) Give(pool, r.get());
  engine::Application::RunFrame();
  EXPECT_EQ(pool.dicCache["UI/Single.tavno3d"].size(), PrefabPoolUtil::MaxCachePerKey);
  EXPECT_EQ(out[0].get(), once);
  EXPECT_FALSE(out.back()) << "the 101st object is destroyed";
  for (size_t i = 0; i < PrefabPoolUtil::MaxCachePerKey; ++i) EXPECT_TRUE(out[i]);
}

// The objects are held in Ref because it tests false once its object is destroyed, which a raw
// pointer could not show.
TEST_F(PrefabPoolUtilTest, ObjectsItCannotParkAreDestroyed) {
  PrefabPoolUtil pool("Pool");
  Ref<GameObject> stranger = GameObject::Create("stranger");
  Give(pool, stranger.get());

  Ref<GameObject> lateReturn = pool.LoadGameObject("UI/Single.tavno3d");
  pool.cacheRoot->SetActive(false);
  Give(pool, lateReturn.get());

  // The parking object is still inactive here, and yet this object survives: its own inactive
  // state is what decides, and it is neither parked nor destroyed.
  Ref<GameObject> inactive = pool.LoadGameObject("UI/Single.tavno3d");
  inactive->SetActive(false);
  Give(pool, inactive.get());
  Give(pool, nullptr);

  engine::Application::RunFrame();
  EXPECT_FALSE(stranger);
  EXPECT_FALSE(lateReturn) << "parking object inactive";
  EXPECT_TRUE(inactive) << "an inactive object is left alone";
  EXPECT_TRUE(pool.dicCache["UI/Single.tavno3d"].empty());
}

// After Clear the pool treats an object that was out like a stranger, so its late return destroys
// it.
TEST_F(PrefabPoolUtilTest, ClearDestroysParkedObjectsAndForgetsTheOnesOut) {
  PrefabPoolUtil pool("Pool");
  Ref<GameObject> parked = pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero");
  Ref<GameObject> out = pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero");
  Give(pool, parked.get());
  pool.Clear();
  engine::Application::RunFrame();
  EXPECT_FALSE(parked);
  EXPECT_TRUE(out);
  EXPECT_TRUE(pool.dicCache.empty());
  EXPECT_TRUE(pool.dicObj.empty());
  EXPECT_TRUE(pool.cacheRoot) << "the parking object stays";
  Give(pool, out.get());
  engine::Application::RunFrame();
  EXPECT_FALSE(out) << "no longer known to the pool";

  // Reset forgets without destroying.
  Ref<GameObject> kept = pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero");
  Give(pool, kept.get());
  pool.Reset();
  engine::Application::RunFrame();
  EXPECT_TRUE(kept);
  EXPECT_TRUE(pool.dicCache.empty());
  // The kept object is still alive but no longer queued, so the load has to make a new one.
  EXPECT_NE(pool.LoadGameObject("UI/Box.bundle.tavno3d", "Hero"), kept.get());
}

// The new scene is empty, so the parked objects survive only because their root is kept across
// loads. Then a, the older one, is destroyed while still queued, and the next load must pass over
// it and give b.
TEST_F(PrefabPoolUtilTest, ParkedObjectsSurviveASceneLoadAndDeadOnesAreSkipped) {
  PrefabPoolUtil pool("Pool");
  Ref<GameObject> a = pool.LoadGameObject("UI/Single.tavno3d");
  Ref<GameObject> b = pool.LoadGameObject("UI/Single.tavno3d");
  Give(pool, a.get());
  Give(pool, b.get());
  engine::SceneManager::LoadScene(nlohmann::json{{"name", "Next"}, {"objects", nlohmann::json::array()}});
  engine::Application::RunFrame();
  ASSERT_TRUE(a && b);
  engine::Destroy(a.get());
  engine::Application::RunFrame();
  EXPECT_EQ(pool.LoadGameObject("UI/Single.tavno3d"), b.get());
}

// Two causes are covered: a loaded bundle without the named template, and a url with nothing in
// the cache. Neither may leave an empty queue under its key in dicCache.
TEST_F(PrefabPoolUtilTest, AMissingTemplateFailsAndRecordsNothing) {
  PrefabPoolUtil pool("Pool");
  EXPECT_THROW(pool.LoadGameObject("UI/Box.bundle.tavno3d", "Nobody"), std::runtime_error);
  EXPECT_THROW(pool.LoadGameObject("UI/NotLoaded.tavno3d"), std::runtime_error);
  EXPECT_TRUE(pool.dicObj.empty());
  EXPECT_TRUE(pool.dicCache.empty());
}


// A return of an object that is out must give the token of its hand-out: without one it is ignored
// with a warning and the object stays with its holder.
TEST_F(PrefabPoolUtilTest, AReturnWithoutTheTokenOfAnObjectOutIsIgnored) {
  PrefabPoolUtil pool("Pool");
  GameObject* a = pool.LoadGameObject("UI/Single.tavno3d");
  // RecoverObj returns false for an ignored return. The same call with the current token returns
  // true and parks the object.
  EXPECT_FALSE(pool.RecoverObj(a, 0));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "without the token of its hand-out"), 1);
  EXPECT_TRUE(pool.RecoverObj(a, pool.TokenOf(a)));
  EXPECT_FALSE(a->activeSelf());
}
}  // namespace
