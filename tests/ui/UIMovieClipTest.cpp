// Sprite frame animation and pictures loaded by bundle path: the movie clip on the virtual clock,
// and the self-loading clip and image over bundles packed by tools/assetpack, driven from real Lua.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AssetsManager.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/AutoLoadImage.h"
#include "ui/AutoLoadMovieClip.h"
#include "ui/UIMovieClip.h"

using namespace engine;

namespace {

// Five frames f0..f4 on an atlas whose sprite fk is (10 + k) x 8.
std::string ClipTemplate(const std::string& name, int framerate, int frameCount) {
  // Sprites and frames are built side by side so that frame k names sprite fk. Each frame carries
  // the offset (k, -k), and each sprite has its own width, so position and width both reveal which
  // frame is applied.
  std::string sprites, frames;
  for (int k = 0; k < frameCount; ++k) {
    sprites += (k ? "," : "") + std::string(R"({"name": "f)") + std::to_string(k) + R"(", "width": )" + std::to_string(10 + k) +
               R"(, "height": 8})";
    frames += (k ? "," : "") + std::string(R"({"fx": )") + std::to_string(k) + R"(, "fy": )" + std::to_string(-k) +
              R"(, "key": "f)" + std::to_string(k) + R"("})";
  }
  // The atlas, sprite and clip sit on one object; the sprite's atlas reference points back to that
  // object through its id. Looping is on here, so a test that needs a single run must turn it off.
  return R"({"name": ")" + name + R"(", "id": "clip", "components": [
      {"type": "UIAtlas", "fields": {"spriteList": [)" + sprites + R"(]}},
      {"type": "UISprite", "fields": {"atlas": {"$ref": "clip"}, "depth": 3}},
      {"type": "UIMovieClip", "fields": {"framerate": )" + std::to_string(framerate) + R"(, "loop": true, "frames": [)" +
         frames + "]}}]}";
}

class UIMovieClipTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // Each RunFrame then advances time by exactly 0.05 s, which makes the frame sequences below
    // exact and independent of the machine.
    Application::UseVirtualClock(0.05);
  }
  void SetGlobal(const char* name, Object* o) {
    lua::Push(state->L(), o);
    lua_setglobal(state->L(), name);
  }
  // Lua converts numbers to strings but gives null for booleans and nil, so those are spelled out.
  // The text is copied before the pop, because the pointer is good only while the value is on the
  // stack.
  std::string Global(const char* name) {
    lua_getglobal(state->L(), name);
    const char* s = lua_tostring(state->L(), -1);
    std::string out = s ? s : (lua_isboolean(state->L(), -1) ? (lua_toboolean(state->L(), -1) ? "true" : "false") : "nil");
    lua_pop(state->L(), 1);
    return out;
  }
  // The picture's size is its identifying mark: tests tell the textures apart by width. It has to
  // be added before PackAndLoad to be part of the bundles.
  void AddTexture(const std::string& bundle, const std::string& name, int w, int h) {
    Texture2D png(w, h);
    std::vector<uint8_t> bytes = png.EncodeToPNG();
    Source(bundle + "/" + name + ".png", std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(UIMovieClipTest, ClipStepsItsFramesAtItsRateForwardBackwardAndLooping) {
  struct Case {
    int framerate;
    bool loop;
    bool ignoreTimeScale;
    float timeScale;
    std::string frames;  // the frame shown after Play and after each 0.05 s frame, over 0.6 s
    int completes;
  };
  // At 10 frames a second a picture lasts 0.1 s, or two ticks, so each number appears twice; at 20
  // it changes on each tick. A negative rate starts at the last frame and runs down. Rate 0 holds
  // frame 0 without completing, and time scale 0 stops the clip unless it ignores the scale.
  const std::vector<Case> cases = {
      {-10, false, true, 1, "4,4,3,3,2,2,1,1,0,0,0,0,0", 1},
      {10, false, true, 1, "0,0,1,1,2,2,3,3,4,4,4,4,4", 1},
      {20, true, true, 1, "0,1,2,3,4,0,1,2,3,4,0,1,2", 0},
      {-20, true, true, 1, "4,3,2,1,0,4,3,2,1,0,4,3,2", 0},
      {0, false, true, 1, "0,0,0,0,0,0,0,0,0,0,0,0,0", 0},
      {20, true, false, 0, "0,0,0,0,0,0,0,0,0,0,0,0,0", 0},
      {20, true, true, 0, "0,1,2,3,4,0,1,2,3,4,0,1,2", 0},
  };
  for (const Case& c : cases) {
    GameObject* go = SceneLoader::Build(nlohmann::json::parse(ClipTemplate("clip", c.framerate, 5)), nullptr, "test");
    Application::RunFrame();  // its start plays it once
    auto* clip = go->GetComponent<UIMovieClip>();
    // These are set after the clip's own start has played it, and the explicit Play below then
    // begins again from the first or last frame under the new settings.
    clip->loop = c.loop;
    clip->ignoreTimeScale = c.ignoreTimeScale;
    Time::SetTimeScale(c.timeScale);
    int completes = 0;
    clip->onPlayComplete.Add([&] { ++completes; });
    clip->Play();
    auto* sprite = go->GetComponent<UISprite>();
    // The first value is taken before a frame runs: Play must show its starting picture at once.
    // Dropping the leading "f" leaves the frame number.
    std::string seen = sprite->spriteName.substr(1);
    for (int i = 0; i < 12; ++i) {
      Application::RunFrame();
      seen += "," + sprite->spriteName.substr(1);
    }
    EXPECT_EQ(seen, c.frames) << "rate " << c.framerate << " loop " << c.loop;
    EXPECT_EQ(completes, c.completes) << "rate " << c.framerate;
    // Only a run that completed has stopped. The looping clips, the one at rate 0 and the one held
    // by the time scale all still count as playing.
    EXPECT_EQ(clip->isPlaying(), c.completes == 0) << "rate " << c.framerate;
    int k = sprite->spriteName.back() - '0';
    // The last frame shown is k, so the object must stand at (k, -k); for k = 4 that is (4, -4),
    // with a sprite 14 wide.
    EXPECT_EQ(go->transform()->localPosition, (Vector3{static_cast<float>(k), static_cast<float>(-k), 0}));
    EXPECT_EQ(sprite->width, 10 + k) << "snapped to the frame's sprite";
    // The time scale is global, so it is put back before the next case builds its clip and runs
    // that clip's first frame.
    Time::SetTimeScale(1);
    DestroyImmediate(go);
  }
  // Without a sprite the clip stops at once.
  GameObject* bare = GameObject::Create("bare");
  auto* clip = bare->AddComponent<UIMovieClip>();
  clip->frames = {{1, 2, "x"}};
  clip->framerate = -10;
  // The total time is the frame count over the rate, sign included: 1 / -10 gives -0.1.
  EXPECT_FLOAT_EQ(clip->totalTime(), -0.1f);
  clip->Play();
  EXPECT_FALSE(clip->isPlaying());
}

TEST_F(UIMovieClipTest, LoadedClipPlaysOnceWhenAskedBeforeItArrivesThenDestroysItsObject) {
  Source("UI/Clip.tavno3d/Clip.prefab", ClipTemplate("Clip", 20, 3));
  PackAndLoad();
  GameObject* parent = GameObject::Create("parent");
  parent->layer = 5;
  SetGlobal("parent", parent);
  // Play(false) comes while the load is still under way, so the wish has to be remembered. The
  // Before string records that there is no clip yet, that the loader already counts as playing,
  // and that it will not loop. The second loader asks for a bundle that was never packed.
  state->DoString(R"(
    Completes, Errors = 0, 0
    Clip = AutoLoadMovieClip.Create(parent)
    Clip.autoPlay = false
    Clip.isAutoDestroy = true
    Clip.depth = 12
    Clip.fnPlayComplete = function() Completes = Completes + 1 end
    Clip:Load("UI/Clip.tavno3d")
    Clip:Play(false)
    Before = tostring(Clip.movieClip == nil) .. ":" .. tostring(Clip.isPlaying) .. ":" .. tostring(Clip.isLoop)
    Bad = AutoLoadMovieClip.Create(parent)
    Bad.fnIOError = function() Errors = Errors + 1 end
    Bad:Load("UI/Missing.tavno3d")
  )", "=clip");
  EXPECT_EQ(Global("Before"), "true:true:false");
  // The first loader created is child 0; the failing one is child 1.
  auto* m = parent->transform()->GetChild(0)->GetComponent<AutoLoadMovieClip>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->layer, 5) << "a child made the toolkit's way";
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(m->movieClip); }));
  UIMovieClip* clip = m->movieClip.get();
  EXPECT_EQ(clip->gameObject()->transform()->parent(), m->transform());
  // The template says loop, so false here shows that the remembered Play(false) overrides the
  // loaded clip. In the same way depth 12 replaces the template's 3.
  EXPECT_FALSE(clip->loop);
  EXPECT_EQ(clip->GetComponent<UISprite>()->depth, 12);
  // The Ref turns false once the object is destroyed, whereas m and clip are plain pointers and
  // are not used after this point.
  Ref<GameObject> holder(m->gameObject());
  ASSERT_TRUE(RunUntil([&] { return Global("Completes") != "0"; }, 60));
  EXPECT_EQ(Global("Completes"), "1");
  // Three pictures at 20 a second last 0.15 s, so ten more frames of 0.05 s would be enough to
  // show a second run.
  Application::RunFrames(10);
  EXPECT_EQ(Global("Completes"), "1") << "played once";
  EXPECT_FALSE(holder) << "destroyed after the last frame";
  EXPECT_TRUE(RunUntil([&] { return Global("Errors") == "1"; }));

  // A clip already held by the loader arrives at once; Stop pauses it and clears autoPlay.
  auto* again = AutoLoadMovieClip::Create(parent);
  again->Load("UI/Clip.tavno3d");
  // No frame has run since Load, so the clip was delivered inside the call itself.
  ASSERT_TRUE(again->movieClip);
  EXPECT_EQ(again->movieClip->GetComponent<UISprite>()->depth, 3) << "depth -1 keeps the clip's own";
  again->Play(true);
  EXPECT_TRUE(again->movieClip->isPlaying());
  again->Stop();
  EXPECT_FALSE(again->movieClip->isPlaying());
  EXPECT_FALSE(again->autoPlay);
  EXPECT_FALSE(again->isPlaying());
  // Destroyed before its clip arrives: nothing is added.
  AssetsManager::ClearAsset("UI/Clip.tavno3d");
  auto* late = AutoLoadMovieClip::Create(parent);
  late->Load("UI/Clip.tavno3d");
  Ref<GameObject> lateObj(late->gameObject());
  Destroy(late->gameObject());
  // The frames carry out the destruction and also give the outstanding load time to finish and
  // call back to the loader that is gone.
  Application::RunFrames(20);
  EXPECT_FALSE(lateObj);
}

TEST_F(UIMovieClipTest, OnlyTheLastLoadedImageShowsWhicheverFinishesFirst) {
  AddTexture("UITexture/A.tavno3d", "A", 40, 20);
  AddTexture("UITexture/B.tavno3d", "B", 12, 6);
  PackAndLoad();
  GameObject* parent = GameObject::Create("parent");
  SetGlobal("parent", parent);
  // Both loads start in the same script without a frame in between, so the first is still
  // outstanding when the second replaces it.
  state->DoString(R"(
    Loaded = 0
    Img = AutoLoadImage.Create(parent)
    Img.fnOnLoadComplete = function() Loaded = Loaded + 1 end
    Img:Load("UITexture/A.tavno3d")
    Img:Load("UITexture/B.tavno3d")
  )", "=image");
  auto* img = parent->transform()->GetChild(0)->GetComponent<AutoLoadImage>();
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(img->uiTexture) << "the texture widget is added at creation";
  ASSERT_TRUE(RunUntil([&] { return Global("Loaded") == "1"; }));
  // Further frames let the replaced load finish as well; it must neither raise the count nor
  // change the picture.
  Application::RunFrames(10);
  EXPECT_EQ(Global("Loaded"), "1");
  ASSERT_NE(img->uiTexture->mainTexture, nullptr);
  EXPECT_EQ(img->uiTexture->mainTexture->width(), 12);
  EXPECT_EQ(img->uiTexture->width, 12) << "pixel perfect";
  EXPECT_EQ(img->uiTexture->height, 6);

  // The second already held (shown at once), the first finishing later: still the second.
  AssetsManager::ClearAsset("UITexture/A.tavno3d");
  auto* other = AutoLoadImage::Create(parent);
  other->pixelPerfect = false;
  int loaded = 0;
  other->fnOnLoadComplete = [&] { ++loaded; };
  other->Load("UITexture/A.tavno3d");
  other->Load("UITexture/B.tavno3d");
  // This single call came from B during Load. The count still being 1 after thirty frames shows
  // that A's late arrival was ignored.
  EXPECT_EQ(loaded, 1);
  Application::RunFrames(30);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(other->uiTexture->mainTexture->width(), 12);
  // With pixelPerfect off the widget keeps its own size, although the texture is 12 wide.
  EXPECT_EQ(other->uiTexture->width, 100) << "not snapped";

  // A failed load leaves the texture; a template load path starts by itself.
  other->Load("UITexture/Missing.tavno3d");
  Application::RunFrames(30);
  EXPECT_EQ(other->uiTexture->mainTexture->width(), 12);
  GameObject* fromTemplate = SceneLoader::Build(
      nlohmann::json::parse(R"({"name": "pic", "components": [{"type": "AutoLoadImage", "fields": {"loadPath": "UITexture/A.tavno3d"}}]})"),
      nullptr, "test");
  auto* auto_ = fromTemplate->GetComponent<AutoLoadImage>();
  ASSERT_TRUE(RunUntil([&] { return auto_->uiTexture->mainTexture != nullptr; }));
  // A is 40 wide, and the widget takes that width because this loader leaves pixelPerfect at its
  // default.
  EXPECT_EQ(auto_->uiTexture->width, 40);
}

}  // namespace
