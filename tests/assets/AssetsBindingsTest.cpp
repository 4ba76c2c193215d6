// The asset classes as the scripts reach them: the loader's script entry points with its four
// shared callbacks, the asset cache, the path builders and the file helpers, from real Lua.
#include "assets/AssetReference.h"
#include "assets/AssetVersion.h"
#include "assets/AssetsBindings.h"
#include "assets/AssetsManager.h"
#include "assets/GameLoader.h"
#include "assets/Helps.h"
#include "core/base/GameVars.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/Animator.h"
#include "engine/lua/Lua.h"
#include "tests/assets/AssetFixture.h"
#include "tests/assets/RsaTestKeys.h"

namespace {
using namespace assettest;

// Gives each test a fresh Lua state with the engine and asset bindings registered. AssetsManager
// keeps its counts in static members, so they are cleared on both sides of a test.
class AssetsBindingsTest : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    AssetsManager::Reset();
    AssetsManager::dicManuallyDestroyUrl.clear();
    engine::lua::RegisterEngineBindings(state);
    RegisterAssetsBindings(state);
  }
  void TearDown() override {
    AssetsManager::fnCollectComplete = nullptr;
    AssetsManager::Reset();
    AssetsManager::dicManuallyDestroyUrl.clear();
    // A script may have stored one of its own functions here. It has to be let go while the Lua
    // state still exists, so this comes before Dispose.
    LoadUtil::LoaderTools::onLoadToolsHandle = nullptr;
    state.Dispose();
    AssetFixture::TearDown();
  }

  // Packs a small source tree and points the version table and a new loader at the result. A test
  // that needs further assets writes them under src before it calls this. Guide.bundle.tavno3d
  // gets two prefabs so that a lookup by name has something to choose between.
  void Pack() {
    auto src = dir / "src";
    WriteFile(src / "UI/Common.tavno3d/Common.prefab", R"({"name":"Common"})");
    WriteFile(src / "UI/Guide.bundle.tavno3d/A.prefab", R"({"name":"A"})");
    WriteFile(src / "UI/Guide.bundle.tavno3d/B.prefab", R"({"name":"B"})");
    WriteFile(src / "Conf/data.txt", "config bytes");
    WriteFile(src / "a.txt", "A");
    std::string out;
    ASSERT_EQ(RunAssetPack("--src " + Quote(src.string()) + " --package " + Quote((dir / "pkg").string()), &out), 0)
        << out;
    AssetVersion::instance()->Init(
        std::make_shared<com::orbix::proto::ResouceVersion>(ReadRecord(dir / "pkg/version.dat")), nullptr);
    GameVars::isSplitAsset = false;
    loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    loader->BaseUrl = (dir / "pkg").string() + "/";
  }

  // Stores the expression in the Lua global __v, reads it back as a T and pops it, leaving the
  // stack as it was. The expression runs anew at each call, so one with side effects, such as
  // DisposeData, acts once per Eval. Of several results the assignment keeps the first.
  template <class T>
  T Eval(const std::string& expr) {
    state.DoString("__v = " + expr);
    lua_getglobal(state.L(), "__v");
    T v = engine::lua::Stack<T>::Get(state.L(), -1);
    lua_pop(state.L(), 1);
    return v;
  }

  engine::lua::State state;
  LoadUtil::GameLoader* loader = nullptr;
};

// The four booleans after the id ask for the start, loading, complete and error callbacks, in that
// order. The callbacks are registered on the loader, not with the request, so events are told
// apart by the ids 7, 8 and 9.
TEST_F(AssetsBindingsTest, ScriptRequestsReachTheFourSharedCallbacks) {
  Pack();
  state.DoString(R"(
EVENTS = {}
local l = GameVars.loader
l:registerOnStartLoad(function(id) EVENTS[#EVENTS + 1] = 'start ' .. id end)
l:registerOnLoading(function(id, p) EVENTS[#EVENTS + 1] = string.format('loading %d %.2f', id, p) end)
l:registerOnComplete(function(id) EVENTS[#EVENTS + 1] = 'complete ' .. id end)
l:registerOnLoadError(function(id, failed) EVENTS[#EVENTS + 1] = 'error ' .. id .. ' ' .. table.concat(failed, ',') end)
-- a table of urls, every callback asked for
REQ = l:lua_load({ 'UI/Common.tavno3d', 'Conf/data.txt' }, 7, true, true, true, true, 0, 0)
assert(REQ.id == 7 and #REQ.urlArr == 2)
)");
  // The count is tested first because EVENTS[#EVENTS] on an empty table is EVENTS[0], which is nil
  // and not a string. The number of loading events depends on the frames, so the checks look at
  // the two ends of the list.
  ASSERT_TRUE(RunFramesUntil([&] { return Eval<int>("#EVENTS") > 0 && Eval<std::string>("EVENTS[#EVENTS]") == "complete 7"; }));
  EXPECT_EQ(Eval<std::string>("EVENTS[1]"), "start 7");
  EXPECT_EQ(Eval<std::string>("EVENTS[#EVENTS - 1]"), "loading 7 1.00");

  // One url; only the error callback asked for; a missing file fails.
  state.DoString(R"(
EVENTS = {}
GameVars.loader:lua_load('Missing.bin', 8, false, false, false, true, 0, 1)
)");
  ASSERT_TRUE(RunFramesUntil([&] { return Eval<int>("#EVENTS") > 0; }));
  EXPECT_EQ(Eval<std::string>("EVENTS[1]"), "error 8 Missing.bin");
  EXPECT_EQ(Eval<int>("#EVENTS"), 1);

  // goLoad keeps the list; unregistered callbacks are skipped.
  state.DoString(R"(
EVENTS = {}
local l = GameVars.loader
l:unRegisterOnComplete()
l:registerOnStartLoad(nil)
l:goLoad({ 'a.txt' }, 9, true, false, true, false)
)");
  // No event marks the end here, so a fixed number of frames runs. Start and complete are asked
  // for but no longer registered, loading and error are registered but not asked for: either way
  // nothing is called, and the file still loads.
  for (int i = 0; i < 5; ++i) engine::Application::RunFrame();
  EXPECT_EQ(Eval<int>("#EVENTS"), 0);
  EXPECT_TRUE(loader->IsLoadedData("a.txt"));

  // The loader's fields and reads.
  EXPECT_EQ(Eval<std::string>("GameVars.loader:GetData_Obj('Conf/data.txt')"), "config bytes");
  // The bundle was requested as UI/Common.tavno3d and is found in lower case, because urls are
  // converted before they serve as cache keys.
  EXPECT_TRUE(Eval<bool>("GameVars.loader:IsLoadedUrls({ 'a.txt', 'ui/common.tavno3d' })"));
  EXPECT_EQ(Eval<int>("GameVars.loader.maxConnect"), 4);
  state.DoString("GameVars.loader.maxConnect = 2 GameVars.loader.isPauseLoad = true");
  EXPECT_EQ(loader->maxConnect, 2);
  EXPECT_TRUE(loader->isPauseLoad);
  EXPECT_EQ(Eval<std::string>("LoadUtil.LoaderTools.nameKey"), "GameVars_common");
  EXPECT_EQ(Eval<std::string>("LoadUtil.LoaderTools.ConvertUrl('UI/A.tavno3d')"), "ui/a.tavno3d");
  EXPECT_FALSE(Eval<bool>("GameVars.loader.isFull"));
  EXPECT_EQ(Eval<int>("LoadUtil.LoadDataItem.pri_hight"), 50);
  EXPECT_TRUE(Eval<bool>("GameVars.loader:DisposeData('a.txt', false)"));
  EXPECT_FALSE(loader->IsLoadedData("a.txt"));
}

// A request keeps its loader's callbacks; once that loader is destroyed they do nothing, even
// when the script hands the request to another loader.
TEST_F(AssetsBindingsTest, ARequestOutlivingItsLoaderEndsQuietlyOnAnother) {
  Pack();
  // Makes a loader on a game object named like the Lua global, so that the script can find and
  // destroy it by that name. It reads the same package as the loader Pack made.
  auto makeLoader = [&](const char* global) {
    auto* l = engine::GameObject::Create(global)->AddComponent<LoadUtil::GameLoader>();
    l->BaseUrl = loader->BaseUrl;
    engine::lua::Push(state.L(), l);
    lua_setglobal(state.L(), global);
  };
  makeLoader("A");
  makeLoader("B");
  // A is paused before the request so that the item is still waiting when A is destroyed. Both
  // loaders get callbacks with their own labels, so an event from either side would be recognised.
  state.DoString(R"(
EVENTS = {}
local function note(s) return function(id) EVENTS[#EVENTS + 1] = s .. ' ' .. id end end
A:registerOnStartLoad(note('A start'))
A:registerOnComplete(note('A complete'))
B:registerOnStartLoad(note('B start'))
B:registerOnComplete(note('B complete'))
A.isPauseLoad = true
ITEM = A:goLoad({ 'a.txt' }, 4, true, true, true, true)
Object.Destroy(GameObject.Find('A'))
)");
  // The destruction takes effect with the next frame. The check after it accepts a nil global as
  // well as an error on reading one of its fields.
  engine::Application::RunFrame();
  ASSERT_TRUE(Eval<bool>("A == nil or not pcall(function() return A.isPauseLoad end)")) << "A is gone";
  state.DoString("B:LoadItem(ITEM)");
  ASSERT_TRUE(RunFramesUntil([&] { return Eval<bool>("B:IsLoadedData('a.txt')"); }));
  for (int i = 0; i < 3; ++i) engine::Application::RunFrame();
  EXPECT_EQ(Eval<int>("#EVENTS"), 0);
}

TEST_F(AssetsBindingsTest, ScriptRequestsWithTheirOwnFunctions) {
  Pack();
  state.DoString(R"(
SEEN = {}
LoadUtil.LoaderTools.onLoadToolsHandle = function(url) SEEN[#SEEN + 1] = url end
DONE = false
GameVars.loader:Load({ 'UI/Guide.bundle.tavno3d', 'UI/Common.tavno3d' }, function() DONE = true end)
)");
  ASSERT_TRUE(RunFramesUntil([&] { return Eval<bool>("DONE"); }));
  EXPECT_EQ(Eval<std::string>("table.concat(SEEN, ',')"), "UI/Guide.bundle.tavno3d,UI/Common.tavno3d");
  EXPECT_EQ(Eval<std::string>("AssetsManager.LoadPrefab('UI/Guide.bundle.tavno3d', 'B').name"), "B");
  EXPECT_TRUE(Eval<bool>("AssetsManager.LoadPrefab('UI/Guide.bundle.tavno3d', 'Nope') == nil"));
  EXPECT_EQ(Eval<std::string>("AssetsManager.LoadPrefab('UI/Common.tavno3d', 'Common').name"), "Common");
}

// A clip is answered only from a cached bundle that holds it by that name: a clip cached in place
// of its bundle answers no name, nor does a bundle for a name it lacks or holds as another kind.
TEST_F(AssetsBindingsTest, AnAnimationClipComesOnlyFromACachedBundleThatHoldsIt) {
  WriteFile(dir / "src/Anim/Hero.tavno3d/Run.anim", R"({"length":1.5})");
  WriteFile(dir / "src/Anim/Hero.tavno3d/Idle.prefab", R"({"name":"Idle"})");
  Pack();
  bool done = false;
  loader->Load(std::string("Anim/Hero.tavno3d"), [&] { done = true; });
  ASSERT_TRUE(RunFramesUntil([&] { return done; }));
  auto clip = std::dynamic_pointer_cast<engine::AnimationClip>(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Run"));
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 1.5f);
  EXPECT_FALSE(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Idle")) << "a template, not a clip";
  EXPECT_FALSE(AssetsManager::LoadAnimationClip("Anim/Hero.tavno3d", "Walk")) << "not in the bundle";
  EXPECT_FALSE(AssetsManager::LoadAnimationClip("Anim/Missing.tavno3d", "Run")) << "not cached";
  // A clip cached in place of a bundle.
  loader->GetDataCache()[LoadUtil::LoaderTools::ConvertUrl("Anim/Loose.tavno3d")] = LoadUtil::AssetReference::Create(clip);
  // The lookup finds the clip under its url, so the empty answers that follow come from its not
  // being a bundle and not from a missing cache entry.
  ASSERT_EQ(loader->GetData_Obj("Anim/Loose.tavno3d"), clip);
  for (const char* name : {"Run", "Anything", ""}) EXPECT_FALSE(AssetsManager::LoadAnimationClip("Anim/Loose.tavno3d", name)) << name;
}

TEST_F(AssetsBindingsTest, AssetCacheCountsAndPaths) {
  // The boolean selects the table: false counts in refDic, true in refDicFolder. The two AddRef
  // calls add up to 2 + 3 = 5, while DelRef on the folder marked by AddKeepLive leaves its count
  // at 1073741823.
  state.DoString(R"(
AssetsManager.AddRef('a', false, 2)
AssetsManager.AddRef('a', false, 3)
AssetsManager.AddKeepLive('f', true)
AssetsManager.DelRef('f', true, false)
AssetsManager.AddManuallyDestroyUrl('UI/Keep.tavno3d')
AssetsManager.AddManuallyDestroyUrls({ 'UI/B.tavno3d' })
)");
  EXPECT_EQ(AssetsManager::refDic["a"], 5);
  EXPECT_EQ(AssetsManager::refDicFolder["f"], 1073741823);
  EXPECT_EQ(Eval<int>("AssetsManager.refDic.a"), 5);
  // The single call keeps the url as given; the list call stores it converted, so UI/B.tavno3d
  // becomes ui/b.tavno3d.
  EXPECT_EQ(Eval<std::string>("table.concat(AssetsManager.dicManuallyDestroyUrl, ',')"), "UI/Keep.tavno3d,ui/b.tavno3d");
  state.DoString("AssetsManager.Reset()");
  EXPECT_TRUE(AssetsManager::refDic.empty());

  struct Case {
    const char* call;
    const char* path;
  };
  // GetUITexturePath depends on the argument count: one name goes under Texture/UITexture, a
  // folder and a name go under Texture/UI.
  const Case cases[] = {
      {"UrlManager.getModuleConfigUrl('module')", "conf/module.xml"},
      {"UrlManager.GetSoundUrl('click')", "Sound/click.tavno3d"},
      {"UrlManager.GetMapConfig('m1')", "Map/data/m1.txt"},
      {"UrlManager.GetBodyPath('hero')", "AvatarRes/Model/Model_hero.tavno3d"},
      {"UrlManager.GetUITexturePath('bg')", "Texture/UITexture/bg.tavno3d"},
      {"UrlManager.GetUITexturePath('Bag', 'bg')", "Texture/UI/Bag/bg.tavno3d"},
      {"UrlManager.GetMountsPath('horse')", "avatarres/mounts/horse.tavno3d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval<std::string>(c.call), c.path) << c.call;
}

TEST_F(AssetsBindingsTest, FileHelpersForTheScripts) {
  WriteFile(dir / "Real.txt", "abc");
  // Passed as a global rather than pasted into the script, where a backslash in the path would
  // start an escape sequence.
  lua_pushstring(state.L(), (dir / "Real.txt").string().c_str());
  lua_setglobal(state.L(), "PATH");
  EXPECT_EQ(Eval<std::string>("Helps.GetFileMD5(PATH)"), "900150983CD24FB0D6963F7D28E17F72");
  // A path that can't be read gives the text [null], not nil or an error.
  EXPECT_EQ(Eval<std::string>("Helps.GetFileMD5(PATH .. 'x')"), "[null]");
  EXPECT_TRUE(Eval<bool>("Helps.RealExists(PATH)"));
  EXPECT_EQ(Eval<std::string>("Helps.checkLoginData('a')"), "0");
  EXPECT_FALSE(Eval<bool>("Helps.ContainerAlpha(nil)"));
  EXPECT_TRUE(Eval<bool>("Helps() ~= nil"));

  // The scripts replace the shared hasher, and the digest goes on working.
  state.DoString(R"(
local old = Helps.md5Provider
local h = Helps.MD5Hasher()
h:Update('abc')
HEX = h:FinishHex()
Helps.md5Provider = Helps.MD5Hasher()
assert(Helps.md5Provider ~= old)
)");
  EXPECT_EQ(Eval<std::string>("HEX"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Eval<std::string>("Helps.GetFileMD5(PATH)"), "900150983CD24FB0D6963F7D28E17F72");

  // The login encryption and, with the caller's private key, its decryption.
  auto [pub, priv] = MakeXmlKeys(2048);
  // The public key is a static member, so it is put back at the end for whatever runs later in the
  // process.
  std::string savedKey = Helps::loginPublicKey;
  Helps::loginPublicKey = pub;
  lua_pushstring(state.L(), priv.c_str());
  lua_setglobal(state.L(), "PRIVATE");
  // The text mixes Chinese and ASCII characters, so the round trip also shows that multi-byte
  // UTF-8 comes back unchanged.
  EXPECT_EQ(Eval<std::string>("Helps.RSADecrypt(PRIVATE, Helps.RSAEncrypt('账号abc'))"), "账号abc");
  // Bad base64 raises a Lua error, which pcall turns into false as its first result.
  EXPECT_FALSE(Eval<bool>("pcall(Helps.RSADecrypt, PRIVATE, 'not base64!')"));
  Helps::loginPublicKey = savedKey;
}

}  // namespace
