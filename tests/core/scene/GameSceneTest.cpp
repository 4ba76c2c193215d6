// Scene switching on the real module framework: layers and their containers, the leave and enter
// phases on real time, the immediate switch down the layers, closing, and the busy flag on every road.
#include <memory>
#include <stdexcept>

#include "core/scene/GameScene.h"
#include "core/base/NoticeConst.h"
#include "core/base/TickUtils.h"
#include "core/scene/SceneIdConst.h"
#include "engine/mvc/Mediator.h"
#include "engine/runtime/Time.h"
#include "sound/SoundHelps.h"
#include "tests/core/module/ModuleTestFixture.h"

namespace {

// Each url here has a prefab written for it in SetUp, except kMissingUrl, and that gap is what
// makes the Broken scene fail to load.
const char* kLoginUrl = "UI/ModuleUI/Login.tavno3d";
const char* kCityUrl = "UI/ModuleUI/City.tavno3d";
const char* kFightUrl = "UI/ModuleUI/Fight.tavno3d";
const char* kMissingUrl = "UI/ModuleUI/Missing.tavno3d";

// The expected strings in the tests spell these ids as plain numbers: 11 for the fight, 10 for the
// city and 999 for the login. A changed constant has to be followed there as well.
constexpr int kFight = SceneIdConst::BATTLE_FIELD_SCENE;  // layer 1
constexpr int kCity = SceneIdConst::MAIN_SCENE;           // layer 0
constexpr int kLogin = SceneIdConst::LOGIN_SCENE;         // layer 0
constexpr int kTop = 20;                                  // layer 2
constexpr int kBroken = 30;                               // layer 0, a module whose bundle is missing

// What the facade carries during a switch, as "NAME(body)".
class Recorder : public engine::mvc::Mediator {
 public:
  Recorder() : Mediator("SceneRecorder") {}
  std::vector<std::string> ListNotificationInterests() const override {
    return {NoticeConst::START_TO_LOAD_SCENE, NoticeConst::GAMESCENE_STARTLOAD, NoticeConst::GAMESCENE_LOADCOMPLETE,
            NoticeConst::GAMESCENE_LOADERROR, NoticeConst::GAMESCENE_BEGIN_EFFECT_OUTSCENE,
            NoticeConst::GAMESCENE_END_EFFECT_OUTSCENE, NoticeConst::GAMESCENE_BEGIN_EFFECT_ENTERSCENE,
            NoticeConst::GAMESCENE_END_EFFECT_ENTERSCENE, NoticeConst::SCENE_CHANGE, NoticeConst::DISPOSE_MODULE,
            NoticeConst::GAMESCENE_LOADING};
  }
  // GAMESCENE_LOADING only bumps a counter, because how often it comes depends on the frames a
  // load takes, and the exact strings the tests compare could not hold it. An int body of 999 is
  // kept as NAME(999), a notice without a body as the bare NAME, and a body of another type as
  // NAME().
  void HandleNotification(const engine::mvc::INotification& n) override {
    if (n.Name() == NoticeConst::GAMESCENE_LOADING) {
      ++loading;
      return;
    }
    std::string body;
    if (const int* i = n.BodyAs<int>()) body = std::to_string(*i);
    if (const std::string* s = n.BodyAs<std::string>()) body = *s;
    heard.push_back(n.Name() + (n.HasBody() ? "(" + body + ")" : ""));
  }
  // Joins what was heard since the previous call and empties the list, so a test calls it once
  // before a step to drop old notices and once after it to read the new ones. The loading counter
  // is not reset.
  std::string Take() {
    std::string out;
    for (const auto& h : heard) out += (out.empty() ? "" : ",") + h;
    heard.clear();
    return out;
  }
  std::vector<std::string> heard;
  int loading = 0;
};

// The two times are in seconds and the enter time comes before the out time. The fight, built with
// 1.0f, 0.5f, 1, takes 1 s to enter and 0.5 s to leave, and lies on layer 1.
ConfigData::GameSceneInfo Scene(int id, const std::string& main, std::vector<std::string> modules, float enter,
                                float out, int layer) {
  ConfigData::GameSceneInfo s;
  s.set_id(id);
  s.set_mainmodule(main);
  for (const auto& m : modules) s.add_modulelist(m);
  s.set_entertime(enter);
  s.set_outtime(out);
  s.set_layer(layer);
  return s;
}

// Drives the GameScene singleton mostly through script calls and compares three records: the
// module calls noted by the scripts (LogText), the facade notices (recorder) and the count of done
// callbacks (Done). The scene singleton outlives a test, so it is reset both before and after each
// one.
class GameSceneTest : public ModuleTest {
 public:
  // The scene is reset before the base setup, not after it, because the base setup registers the
  // main view's containers with it and a later reset could lose them.
  void SetUp() override {
    GameScene::instance()->ResetForTest();
    ModuleTest::SetUp();  // the main view puts its containers on layers 0 and 1
    SoundHelps::ResetForTest();
    engine::GameObject* timers = engine::GameObject::Create("Timers");
    GameVars::tickUtils = timers->AddComponent<TickUtils>();

    Source(std::string(kLoginUrl) + "/Login.prefab", ViewTemplate("Login"));
    Source(std::string(kCityUrl) + "/City.prefab", ViewTemplate("City"));
    Source(std::string(kFightUrl) + "/Fight.prefab", ViewTemplate("Fight"));
    PackAndLoad();
    // Chat and Top have neither a url nor a bundle list, so they add nothing to a load. Chat is
    // named by the login, the city and the fight alike, which lets the tests see a module carried
    // over from one scene to the next. The last column names the container, UIBaseView on layer 0
    // and UIBaseView2 on layer 1.
    SetTable({
        {"Login", "", "LoginMod", kLoginUrl, "Login", {kLoginUrl}, {}, "UIBaseView"},
        {"City", "", "CityMod", kCityUrl, "City", {kCityUrl}, {}, "UIBaseView"},
        {"Chat", "", "ChatMod", "", "", {}, {}, "UIBaseView"},
        {"Fight", "", "FightMod", kFightUrl, "Fight", {kFightUrl}, {}, "UIBaseView2"},
        {"Top", "", "TopMod", "", "", {}, {}, "UIBaseView2"},
        {"Broken", "", "BrokenMod", kMissingUrl, "Broken", {kMissingUrl}, {}, "UIBaseView"},
    });
    // The notes are set on the LuaModule base, so the six empty classes record through
    // inheritance. A missing parameter is written as nil by tostring, and a time of 1.0 appears as
    // 1 in the log, which is why the fight's enter phase reads Enter:FightMod:11:1.
    Run(R"LUA(
LoginMod = class("LoginMod", LuaModule)
CityMod = class("CityMod", LuaModule)
ChatMod = class("ChatMod", LuaModule)
FightMod = class("FightMod", LuaModule)
TopMod = class("TopMod", LuaModule)
BrokenMod = class("BrokenMod", LuaModule)
function LuaModule:Show(data) Note("Show:" .. self.__cname .. ":" .. tostring(data)) end
function LuaModule:EnterScene(id, t) Note("Enter:" .. self.__cname .. ":" .. id .. ":" .. t) end
function LuaModule:OutScene(id, t) Note("Out:" .. self.__cname .. ":" .. id .. ":" .. t) end
function LuaModule:TriggerDispose() Note("Dispose:" .. self.__cname) end
)LUA");

    // The scene table is filled in directly, keyed by id, so the tests depend on no configuration
    // file.
    GameScene* g = GameScene::instance();
    for (const auto& s : {Scene(kLogin, "Login", {"Login", "Chat"}, 0.5f, 0.3f, 0),
                          Scene(kCity, "City", {"City", "Chat"}, 0, 0, 0),
                          Scene(kFight, "Fight", {"Fight", "Chat"}, 1.0f, 0.5f, 1),
                          Scene(kTop, "Top", {"Top"}, 0, 0, 2), Scene(kBroken, "Broken", {"Broken"}, 0, 0, 0)})
      g->dicInfo[s.id()] = std::make_shared<ConfigData::GameSceneInfo>(s);
    // The recorder joins last and the records are cleared after it, so the traffic of the setup
    // itself does not reach the first comparison of a test.
    recorder = std::make_shared<Recorder>();
    AppFacade::instance()->RegisterMediator(recorder);
    ClearRecords();
  }
  // The scene and the timer handle let go first, while the objects they refer to still exist; the
  // base teardown follows.
  void TearDown() override {
    GameScene::instance()->ResetForTest();
    GameVars::tickUtils.reset();
    ModuleTest::TearDown();
  }

  // Starts a switch from the scripts; Done counts the callback.
  void Enter(int id, const std::string& data = "nil", float delay = 0, bool withDone = true) {
    // The data argument is pasted in as Lua source, so a string must bring its own quotes:
    // "'hello'" passes a string, "7" a number and the default passes nil. The 0 after the scene id
    // is the map id. Without withDone the call ends after the delay and the script side passes no
    // callback at all.
    Run("GameScene.instance:EnterScene(" + std::to_string(id) + ", 0, " + data + ", " + std::to_string(delay) +
        (withDone ? ", function() Done = (Done or 0) + 1 end)" : ")"));
  }
  // The count runs on through a test and is not cleared between switches, so the tests wait for 1,
  // then 2, then 3.
  int Done() { return Lua<int>("Done or 0"); }
  // The busy test as the scripts read it; the layers below (through IGameSceneState) read the same.
  bool Busy() {
    bool busy = Lua<bool>("GameScene.instance.isBusy");
    EXPECT_EQ(IGameSceneState::Installed(), static_cast<IGameSceneState*>(GameScene::instance()));
    EXPECT_EQ(IGameSceneState::IsBusy(), busy);
    return busy;
  }
  int Cur() { return Lua<int>("GameScene.instance:GetCurSceneId()"); }
  // Runs frames for `seconds` of real time.
  void RunSeconds(double seconds) { engine::Application::RunSeconds(seconds); }
  // Reads the flag in C++ alone, without the script call and the expectations inside Busy, so it
  // suits a condition that is polled every frame.
  bool Idle() { return !GameScene::instance()->isBusy(); }

  std::shared_ptr<Recorder> recorder;
};

TEST_F(GameSceneTest, AFirstSwitchLoadsOpensAndPlaysItsEnterPhaseOnRealTime) {
  EXPECT_EQ(Cur(), -1);
  engine::Time::SetTimeScale(0);  // scaled time stands still: the phases count real seconds
  Enter(kLogin, "'hello'");
  EXPECT_TRUE(Busy());
  EXPECT_EQ(recorder->Take(), "START_TO_LOAD_SCENE,GAMESCENE_STARTLOAD(999)");
  EXPECT_EQ(Heard(), "START_TO_LOAD_SCENE") << "the scripts hear the start too";
  // The wait ends at the first frame that has a current scene, with the enter phase still running.
  // The lock is part of the condition because it also drops on a load error, so a failed load ends
  // the wait and shows up in the next checks.
  ASSERT_TRUE(RunUntil([&] { return !GameScene::instance()->isLock || Cur() != -1; }));
  EXPECT_GT(recorder->loading, 0) << "load progress reported";
  EXPECT_EQ(Cur(), kLogin);
  EXPECT_EQ(LogText(), "Show:LoginMod:hello,Show:ChatMod:nil,Enter:LoginMod:999:0.5,Enter:ChatMod:999:0.5")
      << "the main module gets the parameter, the others none";
  // There is no scene to leave on a first switch, so both leave notices carry -1, they come in the
  // same stretch as the load's end, and no module gets an OutScene call.
  EXPECT_EQ(recorder->Take(),
            "GAMESCENE_LOADCOMPLETE(999),GAMESCENE_BEGIN_EFFECT_OUTSCENE(-1),GAMESCENE_END_EFFECT_OUTSCENE(-1),"
            "GAMESCENE_BEGIN_EFFECT_ENTERSCENE(999)");
  EXPECT_TRUE(Busy()) << "the enter phase runs";
  EXPECT_EQ(Done(), 0);

  // The login's enter phase lasts 0.5 s: after 0.3 s the lock must still be held, after 0.6 s in
  // total it must be gone. With the time scale at 0, a phase counted in scaled time would never
  // end.
  RunSeconds(0.3);
  EXPECT_TRUE(GameScene::instance()->isLock);
  RunSeconds(0.3);
  EXPECT_FALSE(GameScene::instance()->isLock);
  // The phase ends before the change is announced, so listeners of SCENE_CHANGE hear it with the
  // enter effect already over.
  EXPECT_EQ(recorder->Take(), "GAMESCENE_END_EFFECT_ENTERSCENE(999),SCENE_CHANGE(999)");
  EXPECT_EQ(Done(), 1);
  EXPECT_FALSE(Busy()) << "cleared after the callback";
  EXPECT_EQ(SoundHelps::ins()->curSceneId, kLogin);
}

TEST_F(GameSceneTest, GoingUpALayerKeepsTheLowerSceneAndComingDownIsImmediate) {
  engine::GameObject* base = mainView->GetViewContainer("UIBaseView");
  engine::GameObject* base2 = mainView->GetViewContainer("UIBaseView2");
  Enter(kCity);
  // Waiting for the callback rather than for the current scene lets the whole first switch finish,
  // so nothing of it leaks into the records cleared next.
  ASSERT_TRUE(RunUntil([&] { return Done() == 1; }));
  ClearRecords();
  recorder->Take();

  // Up to layer 1: the city's leave phase (outTime 0), then the fight's enter phase of 1 s.
  Enter(kFight, "7");
  ASSERT_TRUE(RunUntil([&] { return Cur() == kFight; }));
  // Out carries the id and the out time of the scene being left (10 and 0), Enter those of the
  // scene being entered (11 and 1). The old scene's modules leave before the new ones are shown.
  EXPECT_EQ(LogText(), "Out:CityMod:10:0,Out:ChatMod:10:0,Show:FightMod:7,Show:ChatMod:nil,"
                       "Enter:FightMod:11:1,Enter:ChatMod:11:1");
  EXPECT_TRUE(base2->activeSelf());
  EXPECT_FALSE(base->activeSelf()) << "the layer-0 containers are hidden";
  EXPECT_TRUE(ModuleManager::instance()->HasModule("City")) << "the layer-0 scene stays alive";
  EXPECT_EQ(recorder->Take().find("DISPOSE_MODULE"), std::string::npos);
  // Just past the fight's enter time of 1 s, so its callback has been counted.
  RunSeconds(1.1);
  EXPECT_EQ(Done(), 2);
  EXPECT_FALSE(Busy());

  // Back down to layer 0: immediate, no phases; the fight's modules the city does not name go.
  ClearRecords();
  recorder->Take();
  Enter(kCity);
  ASSERT_TRUE(RunUntil([&] { return Done() == 3; }, 5));
  EXPECT_EQ(Cur(), kCity);
  // The fight's out time of 0.5 s is not spent on the way down. Its own module is closed and
  // disposed before the city's are shown, and Chat is simply shown again because the city names it
  // too.
  EXPECT_EQ(LogText(), "Close:FightMod,Dispose:FightMod,Show:CityMod:nil,Show:ChatMod:nil") << "no leave or enter phase";
  std::string heard = recorder->Take();
  EXPECT_NE(heard.find("DISPOSE_MODULE(Fight)"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("DISPOSE_MODULE(Chat)"), std::string::npos) << "both scenes name it";
  EXPECT_TRUE(base->activeSelf());
  EXPECT_FALSE(base2->activeSelf());
  EXPECT_FALSE(Busy());
}

TEST_F(GameSceneTest, TheCurrentSceneIsTheOneOnTheHighestLayer) {
  GameScene* g = GameScene::instance();
  // The map is set by hand, so no load is involved. Layer 1 is left out on purpose: the highest
  // layer present decides, and the gap below it does not matter. With no layers at all the id is
  // -1.
  g->dicSceneLayer = {{0, kCity}, {2, kTop}};
  EXPECT_EQ(Cur(), kTop);
  g->dicSceneLayer.clear();
  EXPECT_EQ(Cur(), -1);
}

TEST_F(GameSceneTest, CloseCurrentSceneGoesToTheLayerJustBelowOrFails) {
  Enter(kCity);
  ASSERT_TRUE(RunUntil([&] { return Done() == 1; }));
  Enter(kFight);
  ASSERT_TRUE(RunUntil([&] { return Done() == 2; }, 200));
  ClearRecords();
  Run("GameScene.instance:CloseCurrentScene(function() Closed = true end)");
  // No frame has run since the call, so the callback must have been made inside CloseCurrentScene
  // itself.
  EXPECT_TRUE(Lua<bool>("Closed == true")) << "immediate: down one layer";
  EXPECT_EQ(Cur(), kCity);
  EXPECT_EQ(LogText(), "Close:FightMod,Dispose:FightMod,Show:CityMod:nil,Show:ChatMod:nil");
  EXPECT_FALSE(Busy());

  // Layer 2 over an empty layer 1.
  GameScene::instance()->dicSceneLayer[2] = kTop;
  // Closing the fight left layer 1 empty, so a scene on layer 2 has nothing directly below it. The
  // city on layer 0 is not taken instead: only the next layer down counts, and the call throws
  // without touching the current scene or the busy flag.
  try {
    GameScene::instance()->CloseCurrentScene(nullptr);
    FAIL() << "closing the only scene of its chain must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "不能关闭唯一的场景 curSceneId:\t20\tlayer:2");
  }
  EXPECT_EQ(Cur(), kTop) << "nothing changed";
  EXPECT_FALSE(Busy());
  // pcall returns false when the called function raises an error, so this shows the C++ exception
  // arriving in Lua as an ordinary script error.
  EXPECT_FALSE(Lua<bool>("pcall(function() GameScene.instance:CloseCurrentScene() end)")) << "the scripts see it fail";
}

TEST_F(GameSceneTest, TheBusyFlagClearsOnEveryRoad) {
  // No callback.
  Enter(kCity, "nil", 0, false);
  // There is no callback to count here, so the flag itself is the only sign that the switch is
  // over.
  ASSERT_TRUE(RunUntil([&] { return Idle(); }));
  EXPECT_EQ(Cur(), kCity);

  // The current scene again, with a callback after its out time (0.3 s for the login scene).
  GameScene::instance()->dicSceneLayer[0] = kLogin;
  recorder->Take();
  // The login was made current by writing the layer map, so this call asks for the scene already
  // shown. The callback must wait for 0.3 s: not yet made after 0.2 s, made once after 0.4 s.
  Enter(kLogin);
  EXPECT_EQ(recorder->Take(), "START_TO_LOAD_SCENE") << "nothing is loaded";
  EXPECT_TRUE(Busy());
  RunSeconds(0.2);
  EXPECT_EQ(Done(), 0);
  RunSeconds(0.2);
  EXPECT_EQ(Done(), 1);
  EXPECT_FALSE(Busy());
  // ... and without one.
  Enter(kLogin, "nil", 0, false);
  // Checked with no frame in between: without a callback there is nothing to wait for, so the flag
  // is down again when the call returns.
  EXPECT_FALSE(Busy());

  // A load error: the lock and the flag drop, nothing is opened, the caller hears of it.
  ClearRecords();
  recorder->Take();
  std::vector<std::string> failed;
  // Called from C++ to reach both callbacks. The done callback fails the test if it is ever made,
  // and the other one collects the urls that could not be loaded.
  GameScene::instance()->EnterScene(kBroken, 0, {}, 0, [] { FAIL() << "no done on a load error"; },
                                    [&](const std::vector<std::string>& urls) { failed = urls; });
  ASSERT_TRUE(RunUntil([&] { return !failed.empty(); }));
  EXPECT_EQ(failed, std::vector<std::string>{kMissingUrl});
  EXPECT_FALSE(Busy());
  EXPECT_EQ(Cur(), kLogin);
  // An empty log means the login's modules were not told to leave either: the load comes first,
  // and a failed one leaves the current scene as it was.
  EXPECT_EQ(LogText(), "");
  std::string heard = recorder->Take();
  EXPECT_NE(heard.find("GAMESCENE_LOADERROR(30)"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("GAMESCENE_LOADCOMPLETE"), std::string::npos);
  EXPECT_GE(CountLogs(engine::LogType::Error, "scene 30"), 1);

  // The scripts hear of it the same way.
  Run("GameScene.instance:EnterScene(30, 0, nil, 0, nil, function(urls) Failed = urls[1] end)");
  ASSERT_TRUE(RunUntil([&] { return Lua<bool>("Failed ~= nil"); }));
  EXPECT_EQ(Lua<std::string>("Failed"), kMissingUrl);
  EXPECT_FALSE(Busy());
}

TEST_F(GameSceneTest, ADelayedStartWaitsRealSecondsAndALaterCallReplacesIt) {
  engine::Time::SetTimeScale(0);
  Enter(kCity, "nil", 2);
  EXPECT_TRUE(Busy());
  EXPECT_EQ(recorder->Take(), "") << "nothing before the delay";
  RunSeconds(1);
  Enter(kLogin, "nil", 2);
  // The first start was due at 2 s and the second, asked for at 1 s, is due at 3 s. At 2.5 s
  // silence proves the first is gone; 0.6 s later, at 3.1 s, the second has begun.
  RunSeconds(1.5);
  EXPECT_EQ(recorder->Take(), "") << "the first start was cancelled";
  RunSeconds(0.6);
  EXPECT_NE(recorder->Take().find("GAMESCENE_STARTLOAD(999)"), std::string::npos);
  ASSERT_TRUE(RunUntil([&] { return Done() == 1; }));
  EXPECT_EQ(Cur(), kLogin);
  EXPECT_FALSE(Busy());
}

TEST_F(GameSceneTest, TheScriptsNameExtraAssetsThatLoadWithTheScene) {
  Run(R"LUA(
function LuaPort_GetPreLoadResPathList(sceneId, mapId)
  Asked = sceneId .. "/" .. mapId
  return { "UI/ModuleUI/Fight.tavno3d" }
end)LUA");
  Run("GameScene.instance:EnterScene(10, 4, nil, 0, function() Done = 1 end)");
  // Read straight after the call with no frame run, so the scripts are asked for their list while
  // EnterScene is still executing, with the scene id first and the map id second.
  EXPECT_EQ(Lua<std::string>("Asked"), "10/4");
  EXPECT_EQ(GameScene::moreResList, std::vector<std::string>{kFightUrl});
  EXPECT_EQ(GameScene::instance()->newMapID, 4);
  ASSERT_TRUE(RunUntil([&] { return Done() == 1; }));
  // No module of the city uses the fight's bundle, so it can only be in the loader because the
  // scripts named it.
  EXPECT_TRUE(loader->GetData_Obj(kFightUrl)) << "loaded with the scene's modules";
}

TEST_F(GameSceneTest, LayerContainersAreShownPerLayerFromTheScripts) {
  auto* a = engine::GameObject::Create("A");
  auto* b = engine::GameObject::Create("B");
  auto* c = engine::GameObject::Create("C");
  c->SetActive(false);
  GameScene* scene = GameScene::instance();
  // Drops the main view's own containers, so the sizes and positions checked below count only the
  // objects of this test.
  scene->dicLayerContainer.clear();
  scene->AddContainerToLayer(0, a);
  scene->AddContainerToLayer(0, a);
  Run("GameScene.instance:AddContainerToLayer(0, GameObject.Find('B'))");
  Run("GameScene.instance:AddContainerToLayer(3, GameObject.Find('A'))");
  scene->AddContainerToLayer(1, nullptr);
  scene->AddContainerToLayer(1, c);
  // A was added to layer 0 twice and B once, yet two entries remain with B second: a container
  // already on the layer is not added again.
  ASSERT_EQ(scene->dicLayerContainer.at(0).size(), 2u);
  EXPECT_EQ(scene->dicLayerContainer.at(0)[1].get(), b);
  Run("GameScene.instance:ShowLayer(1)");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(c->activeSelf());
  Run("GameScene.instance:ShowLayer(0)");
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(c->activeSelf());
  EXPECT_FALSE(a->activeSelf()) << "A also belongs to layer 3, shown last as hidden";
  EXPECT_TRUE(Lua<bool>("GameScene() ~= nil")) << "the scripts reach the constructor";
}

}  // namespace
