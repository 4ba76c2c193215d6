// The example components on the virtual clock: a scene item's map change request, and the effect
// test player's schedule, life times and self-deactivation.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "effects/UEffectConfig.h"
#include "engine/mvc/Mediator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "platform/examples/Example_ItemList.h"
#include "platform/examples/FxTestPlay.h"
#include "platform/examples/SceneItem.h"
#include "platform/examples/TestCharacterLight.h"
#include "platform/examples/TestLightShadow.h"
#include "platform/examples/TestWrite.h"
#include "platform/examples/UIExample.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIPopupList.h"
#include "engine/ui/UIScrollBar.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "effects/image/ShaderManager.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIToggle.h"
#include "ui/UIMultiLanguage.h"
#include "ui/UIPagePart.h"
#include "ui/UITabPanel.h"
#include "ui/lists/UIDragRefresh.h"
#include "ui/lists/UITreeNodeRenders.h"
#include "tests/core/CoreTestFixture.h"

using namespace engine;

namespace {

// Records the map ids that are asked for. The body must hold exactly an int, or any_cast throws;
// the vector belongs to the test.
struct MapRequests : mvc::Mediator {
  explicit MapRequests(std::vector<int>* seen) : Mediator("ExamplesTestMapRequests"), seen(seen) {}
  std::vector<std::string> ListNotificationInterests() const override { return {"SERVER_CHANGE_MAP_TO_MAP_ID"}; }
  void HandleNotification(const mvc::INotification& n) override { seen->push_back(std::any_cast<int>(n.Body())); }
  std::vector<int>* seen;
};

class ExamplesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Each frame moves the clock by 0.1 s, so ten frames make one second. The frame counts in the
    // tests below rest on this step.
    Application::UseVirtualClock(0.1);
    InputInjector::Reset();
  }
  // Copies of a template among the top-level objects.
  static int Copies(const std::string& name) {
    // A copy carries its template's name with "(Clone)" added. Objects already marked as destroyed
    // are left out, even if they are still listed.
    int n = 0;
    for (GameObject* go : GameObject::RootObjects())
      if (go->name == name + "(Clone)" && !go->IsDestroyed()) ++n;
    return n;
  }
};

TEST_F(ExamplesTest, ASceneItemAsksForAnotherMapOnly) {
  std::vector<int> seen;
  AppFacade::instance()->RegisterMediator(std::make_shared<MapRequests>(&seen));
  GameDataManager::Inst()->playerBaseData.mapId = 7;
  struct Case {
    int mapId;
    // With the player on map 7, the ids 0 and -3 and the player's own map send nothing; 9 is sent
    // once.
    std::vector<int> sent;
  } cases[] = {{0, {}}, {7, {}}, {-3, {}}, {9, {9}}};
  for (const Case& c : cases) {
    seen.clear();
    GameObject* go = GameObject::Create("item");
    int other = 0;
    // This handler is added before the component, so that there is one to be replaced; a click
    // must then leave the counter at 0.
    UIEventListener::Get(go)->onClick.Add([&](GameObject*) { ++other; });
    go->AddComponent<SceneItem>()->mapId = c.mapId;
    Application::RunFrame();
    EXPECT_EQ(UIEventListener::Get(go)->m_soundUrl, UIEventListener::DefaultSoundUrl);
    InputInjector::Click(go);
    EXPECT_EQ(seen, c.sent) << c.mapId;
    EXPECT_EQ(other, 0) << "the item's handler replaced the others";
    Destroy(go);
    // The destroyed item gets a frame to go before the next case makes its own.
    Application::RunFrame();
  }
}

TEST_F(ExamplesTest, TheEffectPlayerPlaysByStartTimeThenDeactivates) {
  GameObject* later = GameObject::Create("later");
  later->SetActive(false);
  later->AddComponent<UEffectConfig>()->lifeTime = 1.5f;
  GameObject* first = GameObject::Create("first");
  first->SetActive(false);  // no config: the measured 2 s
  GameObject* go = GameObject::Create("player");
  // The object stays inactive until the items are set, so the player does not start with an empty
  // list.
  go->SetActive(false);
  auto* player = go->AddComponent<FxTestPlay>();
  // The items are given in the wrong order on purpose, to show that tmpItems is sorted by start
  // time.
  player->items = {{Ref<GameObject>(later), 1}, {Ref<GameObject>(first), 0}};
  go->SetActive(true);
  ASSERT_EQ(player->tmpItems.size(), 2u);
  EXPECT_EQ(player->tmpItems.front().prefab.get(), first) << "sorted by start time";

  Application::RunFrame();
  EXPECT_EQ(Copies("first"), 1) << "at once";
  EXPECT_EQ(Copies("later"), 0);
  EXPECT_TRUE(go->activeSelf());
  for (int i = 0; i < 8; ++i) Application::RunFrame();  // 0.9 s
  EXPECT_EQ(Copies("later"), 0);
  Application::RunFrame();  // 1.0 s
  EXPECT_EQ(Copies("later"), 1) << "a second later";
  EXPECT_FALSE(go->activeSelf()) << "all played: the player's object deactivates";
  for (GameObject* o : GameObject::RootObjects())
    if (o->name == "later(Clone)") {
      // The config on the copy is switched off, yet its lifeTime of 1.5 s still decides when the
      // copy goes.
      EXPECT_FALSE(o->GetComponent<UEffectConfig>()->enabled());
      EXPECT_EQ(o->transform()->localPosition, Vector3::zero());
    }
  // "first" was copied at 0.1 s and lives 2 s, so it is gone at 2.1 s. "later" runs from 1.0 to
  // 2.5 s. Both end although the player's object has been inactive since 1.0 s.
  for (int i = 0; i < 11; ++i) Application::RunFrame();  // 2.1 s
  EXPECT_EQ(Copies("first"), 0) << "destroyed after its 2 s";
  EXPECT_EQ(Copies("later"), 1);
  for (int i = 0; i < 5; ++i) Application::RunFrame();  // 2.6 s
  EXPECT_EQ(Copies("later"), 0) << "destroyed after its 1.5 s";
}

// Placed on a template, the player gets its items from the document and plays them.
TEST_F(ExamplesTest, TheEffectPlayerTakesItsItemsFromATemplate) {
  // Each "$ref" names the "id" of a child in the same document. The document is inactive, so the
  // items can be checked before anything plays.
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "FxBench", "active": false,
    "components": [{"type": "FxTestPlay", "fields": {"items": [
      {"prefab": {"$ref": "slow"}, "startTime": 1},
      {"prefab": {"$ref": "fast"}, "startTime": 0}]}}],
    "children": [
      {"name": "slow", "id": "slow", "active": false,
       "components": [{"type": "UEffectConfig", "fields": {"lifeTime": 1.5}}]},
      {"name": "fast", "id": "fast", "active": false}]
  })");
  Template tmpl("FxBench", doc);
  GameObject* go = Instantiate(tmpl);
  auto* player = go->GetComponent<FxTestPlay>();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->items.size(), 2u);
  EXPECT_EQ(player->items[0].prefab->name, "slow");
  // The reference must lead to the child made for this copy, so that several copies do not share
  // their effects.
  EXPECT_EQ(player->items[0].prefab->transform()->parent(), go->transform()) << "the copy's own child";
  EXPECT_FLOAT_EQ(player->items[0].startTime, 1);
  EXPECT_EQ(player->items[1].prefab->name, "fast");
  // Written back as it was read.
  const ComponentType* type = ComponentRegistry::Find("FxTestPlay");
  ASSERT_NE(type, nullptr);
  // Saving needs a name for each referenced object. With these ids the references are written as
  // the same "$ref" entries that were read.
  SaveContext ctx;
  ctx.ids[player->items[0].prefab.get()] = "slow";
  ctx.ids[player->items[1].prefab.get()] = "fast";
  EXPECT_EQ(type->FindField("items")->save(*player, ctx), doc["components"][0]["fields"]["items"]);

  go->SetActive(true);
  Application::RunFrame();
  EXPECT_EQ(Copies("fast"), 1) << "at once";
  EXPECT_EQ(Copies("slow"), 0);
  // Together with the frame above these are ten frames, the start time of "slow".
  for (int i = 0; i < 9; ++i) Application::RunFrame();  // 1.0 s
  EXPECT_EQ(Copies("slow"), 1) << "a second later";
  EXPECT_FALSE(go->activeSelf()) << "all played";
}

TEST_F(ExamplesTest, ALongMeasuredEffectLivesAtLeastEightSeconds) {
  GameObject* fx = GameObject::Create("long");
  fx->SetActive(false);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->duration = 3;
  ps->startLifetime = 3;
  GameObject* go = GameObject::Create("player");
  go->SetActive(false);
  go->AddComponent<FxTestPlay>()->items = {{Ref<GameObject>(fx), 0}};
  go->SetActive(true);
  Application::RunFrame();
  // The measured time is 6, as the duration of 3 plus the start lifetime of 3, but the copy is
  // still kept for 8 s.
  EXPECT_EQ(CountLogs(LogType::Warning, "默认特效统计时间Fixed:\t6"), 1);
  // The copy is made in the first frame, at 0.1 s, and so ends at 8.1 s. These frames lead to 7.9
  // s and the three below to 8.2 s.
  for (int i = 0; i < 78; ++i) Application::RunFrame();
  EXPECT_EQ(Copies("long"), 1) << "alive at 7.9 s";
  for (int i = 0; i < 3; ++i) Application::RunFrame();
  EXPECT_EQ(Copies("long"), 0);
}

TEST_F(ExamplesTest, TheDemonstrationItemShowsItsTextAndSelection) {
  GameObject* go = GameObject::Create("item");
  // The references are set while the object is inactive, because the mark is hidden as soon as the
  // item wakes.
  go->SetActive(false);
  auto* item = go->AddComponent<Example_ItemList>();
  GameObject* mark = GameObject::Create("mark");
  auto* label = GameObject::Create("label")->AddComponent<UILabel>();
  item->selectObj = Ref<GameObject>(mark);
  item->lable = Ref<UILabel>(label);
  go->SetActive(true);
  EXPECT_FALSE(mark->activeSelf());
  // The data is passed as a std::string, not as a character pointer, since the type held by a
  // std::any must match exactly when it is read.
  item->SetData(std::string("14"));
  EXPECT_EQ(label->text(), "14");
  item->SetSelected(true);
  EXPECT_TRUE(mark->activeSelf());
  item->SetSelected(false);
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(ExamplesTest, TheLogToolEmptiesItsFolderReadsTheArchiveAndShowsTheLog) {
  namespace fs = std::filesystem;
  struct Case {
    bool archive;
    bool failed;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    fs::create_directories(dataDir / "LuaCode");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool runs.
    std::ofstream(dataDir / "LuaCode" / "old.lua") << "x";
    // The first case leaves its archive behind; the second needs it gone for the read to fail.
    fs::remove(appDir / "StreamingAssets" / "Lua.txt");
    if (c.archive) std::ofstream(appDir / "StreamingAssets" / "Lua.txt") << "archive";
    // The counts below are exact, so messages from the previous case must not be included.
    logs.clear();
    GameObject* go = GameObject::Create("tool");
    auto* tool = go->AddComponent<TestWrite>();
    Application::RunFrame();
    EXPECT_TRUE(fs::is_directory(dataDir / "LuaCode"));
    EXPECT_TRUE(fs::is_empty(dataDir / "LuaCode")) << "deleted and made again";
    std::string streaming = Application::streamingAssetsPath();
    EXPECT_EQ(CountLogs(LogType::Warning, "Done! " + streaming + "/Lua.txt"), 1);
    // The archive is not expected to be read in the first frame; these frames let the read end,
    // with its second message or its exception.
    for (int i = 0; i < 5; ++i) Application::RunFrame();
    EXPECT_EQ(CountLogs(LogType::Warning, "Done! " + streaming + "\n" + Application::persistentDataPath()), c.archive ? 1 : 0);
    EXPECT_EQ(CountLogs(LogType::Exception), c.failed ? 1 : 0) << "a failed read raises its error";
    // Every message is collected and drawn over the whole screen.
    EXPECT_NE(tool->str.find("Done! " + streaming + "/Lua.txt\n"), std::string::npos);
    // One more frame draws the text with all messages collected so far, so it can be compared with
    // str.
    Application::RunFrame();
    ASSERT_FALSE(GUI::drawn().empty());
    const GUI::Drawn& d = GUI::drawn().back();
    EXPECT_EQ(d.text, tool->str);
    EXPECT_EQ(d.rect, (Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
    Destroy(go);
    Application::RunFrame();
    // A new message after the tool is destroyed would show up if the tool were still listening and
    // drawing.
    Debug::Log("after the tool");
    Application::RunFrame();
    EXPECT_TRUE(GUI::drawn().empty()) << "a gone tool draws nothing";
  }
  // Shipping builds cannot place it in a scene or template.
  EXPECT_EQ(ComponentRegistry::Find("TestWrite"), nullptr);
  // A type that is registered shows that the null above does not come from an empty registry.
  EXPECT_NE(ComponentRegistry::Find("SceneItem"), nullptr);
}

TEST_F(ExamplesTest, TheDebugGuiDrawsEveryPassAndAnswersAClickedButtonOnce) {
  GameObject* owner = GameObject::Create("owner");
  int clicked = 0;
  // The handler changes the style and leaves it changed. The drawn entries keep the style they
  // were drawn with, while the shared one must be white again after the pass.
  GUI::onGUI().Add(owner, [&] {
    GUI::color = Color(1, 0, 0, 1);
    GUI::fontSize = 24;
    GUI::Label(Rect{550, 70, 200, 40}, "a label");
    if (GUI::Button(Rect{550, 300, 200, 40}, "测试1")) ++clicked;
  });
  Application::RunFrame();
  ASSERT_EQ(GUI::drawn().size(), 2u);
  EXPECT_EQ(GUI::drawn()[0].fontSize, 24);
  EXPECT_EQ(GUI::drawn()[0].color, Color(1, 0, 0, 1));
  EXPECT_TRUE(GUI::drawn()[1].isButton);
  // The click is answered in a later pass. Two frames follow, so a click that was not used up
  // would count twice.
  GUI::Click("测试1");
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(GUI::color, Color::white()) << "the pass restores the style";
}

// The lighting test tool on a scene with the main light and the terrain renderer.
class LightToolTest : public ExamplesTest {
 protected:
  void SetUp() override {
    ExamplesTest::SetUp();
    ShaderManager::ResetForTest();
    cascades = QualitySettings::shadowCascades;
    // The setting is global: the old value is kept for TearDown, and 2 is what the tool's last
    // label must show.
    QualitySettings::shadowCascades = 2;
    // The tool is given no references, so it has to find the lights and the terrain in the scene
    // itself. The values set here come back in the labels.
    GameObject* lightGo = GameObject::Create("Directional light");
    lightGo->transform()->localRotation = Quaternion::Euler(50, -30, 0);
    main = lightGo->AddComponent<Light>();
    main->type = LightType::Directional;
    main->renderMode = LightRenderMode::ForcePixel;
    main->cullingMask = 5;
    main->shadows = LightShadows::Soft;
    main->shadowStrength = 0.5f;
    // A second light makes the count 2 and gives the tool a choice, of which only the directional
    // one is the main light.
    GameObject::Create("fill")->AddComponent<Light>();
    GameObject* terrain = GameObject::Create("Scene1_1_Terrain02");
    terrain->layer = 9;
    renderer = terrain->AddComponent<MeshRenderer>();
    material = std::make_shared<Material>(Shader::FindOrMake("Mobile/Diffuse"));
    material->renderQueue = 2450;
    renderer->SetSharedMaterial(material);
    GameObject::Create("tool")->AddComponent<TestLightShadow>();
  }
  void TearDown() override {
    QualitySettings::shadowCascades = cascades;
    ShaderManager::ResetForTest();
    ExamplesTest::TearDown();
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    // The texts keep the order in which they were drawn, so the tests can compare whole lists.
    for (const GUI::Drawn& d : GUI::drawn())
      if (!d.isButton) out.push_back(d.text);
    return out;
  }
  // The first frame lets the button answer the click, and the second draws the scene as it is
  // after the change.
  void Press(const std::string& text) {
    GUI::Click(text);
    Application::RunFrame();
    Application::RunFrame();
  }
  int cascades = 1;
  Light* main = nullptr;
  MeshRenderer* renderer = nullptr;
  MaterialPtr material;
};

TEST_F(LightToolTest, ShowsTheLightsTheMainShadowAndTheTerrainInRed) {
  Application::RunFrame();
  Application::RunFrame();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"lights enabled count : 2", "light main renderMode : ForcePixel",
                                                "light main culling : 5", "light main shadow info : Soft : 0.5",
                                                "renderer receiveShadows : True", "renderer layer : 9",
                                                "render renderQ : 2450", "quality  shadowCascades : 2"}));
  // The labels start at 70 and are 30 apart, so the eighth is at 70 + 7 * 30 = 280, just above the
  // first button at 300. The buttons are 50 apart.
  float y = 70;
  for (const GUI::Drawn& d : GUI::drawn()) {
    EXPECT_EQ(d.color, Color(1, 0, 0, 1));
    EXPECT_EQ(d.fontSize, 24);
    if (d.isButton) continue;
    EXPECT_EQ(d.rect, (Rect{550, y, 200, 40})) << d.text;
    y += 30;
  }
  std::vector<std::pair<std::string, float>> buttons;
  for (const GUI::Drawn& d : GUI::drawn())
    if (d.isButton) buttons.emplace_back(d.text, d.rect.y);
  EXPECT_EQ(buttons, (std::vector<std::pair<std::string, float>>{
                         {"测试1", 300}, {"测试2", 350}, {"测试3", 400}, {"测试4", 450}, {"测试5", 500}, {"测试6", 550}}));
}

TEST_F(LightToolTest, ItsButtonsChangeTheTerrainAndAddALight) {
  // The shader is made known before the tool's first frame, so that the fourth button has it to
  // find by name.
  ShaderPtr t4m = Shader::AddKnown("T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures");
  Application::RunFrame();
  // The rows build on each other, as one material is used throughout. The third button switches
  // the shadows off and on again, so it appears twice, and the queue of 3000 outlasts both shader
  // changes.
  struct Case {
    const char* button;
    int queue;
    bool receives;
    const char* shader;
  } cases[] = {{"测试1", 2000, true, "Mobile/Diffuse"},
               {"测试2", 3000, true, "Mobile/Diffuse"},
               {"测试3", 3000, false, "Mobile/Diffuse"},
               {"测试3", 3000, true, "Mobile/Diffuse"},
               {"测试4", 3000, true, "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures"},
               {"测试5", 3000, true, "Diffuse"}};
  for (const Case& c : cases) {
    Press(c.button);
    EXPECT_EQ(material->renderQueue, c.queue) << c.button;
    EXPECT_EQ(renderer->receiveShadows, c.receives) << c.button;
    EXPECT_EQ(material->shaderName(), c.shader) << c.button;
    EXPECT_FALSE(renderer->hasOwnMaterial()) << "the shared material is changed";
  }
  Press("测试6");
  // The two lights of SetUp and the new one make three; the new one is last in the list and is
  // turned like the main light.
  ASSERT_EQ(Light::allLights().size(), 3u);
  Light* added = Light::allLights().back();
  EXPECT_EQ(added->type, LightType::Directional);
  EXPECT_EQ(added->intensity, 2);
  EXPECT_EQ(added->transform()->localRotation, main->transform()->localRotation);
  Application::RunFrame();
  EXPECT_EQ(Labels().front(), "lights enabled count : 3");
}

TEST_F(ExamplesTest, TheCharacterLightToolSendsItsColoursWhenTheyChange) {
  // The colours are global to all shaders, so they are cleared before the test and after it.
  Shader::ClearGlobals();
  const std::string light = "_GlobalCharacterLightColor", ambience = "_GlobalAmbienceLightColor";
  GameObject* go = GameObject::Create("sun");
  auto* sun = go->AddComponent<Light>();
  sun->color = Color(1, 0.5f, 0.25f, 1);
  auto* tool = go->AddComponent<TestCharacterLight>();
  Application::RunFrame();
  EXPECT_EQ(Shader::GetGlobalColor(light), Color(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(Shader::GetGlobalColor(ambience), Color(0.4f, 0.4f, 0.4f, 1));
  EXPECT_EQ(tool->color, sun->color);
  // Values overwritten elsewhere stay while the tool's colours are unchanged, or nearly so.
  struct Step {
    Color sun;
    Color ambience;
    bool lightSent;
    bool ambienceSent;
  } steps[] = {{Color(1, 0.5f, 0.25f, 1), Color(0.4f, 0.4f, 0.4f, 1), false, false},
               {Color(1, 0.500001f, 0.25f, 1), Color(0.4f, 0.400001f, 0.4f, 1), false, false},
               {Color(0, 0.5f, 0.25f, 1), Color(0.4f, 0.4f, 0.4f, 1), true, false},
               {Color(0, 0.5f, 0.25f, 1), Color(0.2f, 0.4f, 0.4f, 1), false, true},
               {Color(0, 0.5f, 0.25f, 0.5f), Color(0.2f, 0.4f, 0.4f, 0), true, true}};
  // Blue is written over both globals before each step and matches no row. If it is still there
  // after the frame, nothing was sent.
  const Color mark(0, 0, 1, 1);
  for (const Step& s : steps) {
    Shader::SetGlobalColor(light, mark);
    Shader::SetGlobalColor(ambience, mark);
    sun->color = s.sun;
    tool->ambienceColor = s.ambience;
    Application::RunFrame();
    EXPECT_EQ(Shader::GetGlobalColor(light), s.lightSent ? s.sun : mark);
    EXPECT_EQ(Shader::GetGlobalColor(ambience), s.ambienceSent ? s.ambience : mark);
  }
  // Without a light only the ambience is sent.
  Shader::ClearGlobals();
  GameObject* bare = GameObject::Create("bare");
  bare->AddComponent<TestCharacterLight>();
  Destroy(go);
  Application::RunFrame();
  EXPECT_FALSE(Shader::HasGlobalColor(light));
  EXPECT_EQ(Shader::GetGlobalColor(ambience), Color(0.4f, 0.4f, 0.4f, 1));
  Shader::ClearGlobals();
}

// The demonstration scene: a list of Example_ItemList entries in a pulled scroll view, the bars
// found by name, a tree and a multi-language label.
class DemonstrationTest : public ExamplesTest {
 protected:
  // Builds the whole scene first and wakes the example last, because the example looks for its
  // objects and fills them when it starts. Groups that need references are kept inactive until
  // these are set.
  void SetUp() override {
    ExamplesTest::SetUp();
    GameObject* templates = GameObject::Create("templates");
    // The parent is inactive, so the templates themselves are not shown and do not run; the list
    // and the tree make copies of them.
    templates->SetActive(false);
    GameObject* item = UIToolkit::AddChild(templates);
    auto* label = item->AddComponent<UILabel>();
    label->pivot = UIWidget::Pivot::TopLeft;
    label->width = 200;
    label->height = 100;
    auto* render = item->AddComponent<Example_ItemList>();
    render->lable = Ref<UILabel>(label);
    render->selectObj = Ref<GameObject>(UIToolkit::AddChild(item));
    leaf = Node(templates, 30);
    trunk = Node(templates, 40);

    GameObject* root = GameObject::Create("UI Root");
    GameObject* p = UIToolkit::AddChild(root);
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->clipSoftness = {4, 4};
    // Read as centre and size, this covers x from 0 to 200 and y from 0 down to -400. That fits
    // content that starts at the top left corner, and four entries of 100 in height.
    panel->baseClipRegion = {100, -200, 200, 400};
    sv = p->AddComponent<UIScrollView>();
    sv->movement = UIScrollView::Movement::Vertical;
    p->AddComponent<UIDragRefresh>();
    GameObject* c = UIToolkit::AddChild(p);
    list = c->AddComponent<UIListView>();
    list->itemPrefab = Ref<GameObject>(item);
    tree = UIToolkit::AddChild(root)->AddComponent<UITreeView>();
    tree->prefabLeafNode = Ref<GameObject>(leaf);
    tree->prefabTrunkNode = Ref<GameObject>(trunk);

    // From here on the object names matter: the example gets no reference to the bars, the popup
    // list, the pager or the text input.
    GameObject* bar = GameObject::Create("ProgressBar");
    progress = bar->AddComponent<UIProgressBar>();
    // The bar starts at 0.5, so that setting it to 1 is a change and raises its event.
    progress->SetValue(0.5f);
    scroll = GameObject::Create("VScrollBar")->AddComponent<UIScrollBar>();
    slider = GameObject::Create("Slider")->AddComponent<UISlider>();
    popup = GameObject::Create("ComboBox")->AddComponent<UIPopupList>();
    // This entry must have disappeared once the example has filled the list.
    popup->AddItem("old", std::string("gone"));
    multi = GameObject::Create("multi");
    multi->SetActive(false);
    auto* multiLabel = multi->AddComponent<UILabel>();
    // The dictionary is static, so an entry left by another test could hide that the example did
    // not add its own.
    UIMultiLanguage::dic.clear();
    multi->AddComponent<UIMultiLanguage>()->key = "key1";

    GameObject* tabsGo = UIToolkit::AddChild(root);
    tabsGo->SetActive(false);
    tabs = tabsGo->AddComponent<UITabPanel>();
    GameObject* toggles = UIToolkit::AddChild(tabsGo);
    GameObject* pages = UIToolkit::AddChild(tabsGo);
    // A toggle and a page belong together by their place under their parents, and the two vectors
    // keep the same order.
    for (int i = 0; i < 3; ++i) {
      toggles_.push_back(UIToolkit::AddChild(toggles)->AddComponent<UIToggle>());
      pages_.push_back(UIToolkit::AddChild(pages));
    }
    tabs->rootToggle = Ref<Transform>(toggles->transform());
    tabs->rootContent = Ref<Transform>(pages->transform());
    tabsGo->SetActive(true);

    GameObject* pagerGo = GameObject::Create("PagePart");
    pagerGo->SetActive(false);
    pager = pagerGo->AddComponent<UIPagePart>();
    pager->textLabel = Ref<UILabel>(UIToolkit::AddChild(pagerGo)->AddComponent<UILabel>());
    pagerGo->SetActive(true);

    GameObject* inputGo = GameObject::Create("TextInput");
    input = inputGo->AddComponent<UIInput>();
    input->label = Ref<UILabel>(UIToolkit::AddChild(inputGo)->AddComponent<UILabel>());

    GameObject* go = GameObject::Create("example");
    go->SetActive(false);
    example = go->AddComponent<UIExample>();
    example->uiList = Ref<UIListView>(list);
    example->treeView = Ref<UITreeView>(tree);
    example->lblMultiLanguage = Ref<UILabel>(multiLabel);
    example->tabPanel = Ref<UITabPanel>(tabs);
    // Everything the example uses exists by now, so it can wake.
    go->SetActive(true);
  }
  // Leaf and trunk differ only in height, 30 and 40; both carry the leaf render.
  static GameObject* Node(GameObject* templates, int height) {
    GameObject* t = UIToolkit::AddChild(templates);
    auto* w = t->AddComponent<UIWidget>();
    w->pivot = UIWidget::Pivot::TopLeft;
    w->width = 100;
    w->height = height;
    t->AddComponent<UITreeNodeLeafRender>();
    return t;
  }
  void Pull() {
    // A spring left from an earlier pull could still move the view during this one, so it is
    // stopped first.
    if (auto* s = sv->GetComponent<SpringPanel>()) s->SetEnabled(false);
    sv->Press(true);
    // Four steps of 5000 drag the content far past its edge. The release that follows asks for
    // more data, and the tests read the new entries without running a frame.
    for (int i = 0; i < 4; ++i) sv->Drag({0, 20000.0f / 4});
    sv->Press(false);
  }
  std::vector<std::string> Data() const {
    // The entries are read as std::string; an entry of another type would make any_cast throw.
    std::vector<std::string> out;
    for (auto& d : list->dataList) out.push_back(std::any_cast<std::string>(d));
    return out;
  }
  static std::vector<std::string> Texts(int from, int to) {
    std::vector<std::string> out;
    // Both ends are included, so Texts(0, 14) gives 15 entries.
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
  }
  GameObject* leaf = nullptr;
  GameObject* trunk = nullptr;
  GameObject* multi = nullptr;
  UIPanel* panel = nullptr;
  UIScrollView* sv = nullptr;
  UIListView* list = nullptr;
  UITreeView* tree = nullptr;
  UIProgressBar* progress = nullptr;
  UIScrollBar* scroll = nullptr;
  UISlider* slider = nullptr;
  UIPopupList* popup = nullptr;
  UIExample* example = nullptr;
  UITabPanel* tabs = nullptr;
  std::vector<UIToggle*> toggles_;
  std::vector<GameObject*> pages_;
  UIPagePart* pager = nullptr;
  UIInput* input = nullptr;
};

TEST_F(DemonstrationTest, TheListStartsWithFifteenAndEachPullAddsFive) {
  Application::RunFrame();
  EXPECT_EQ(Data(), Texts(0, 14));
  EXPECT_EQ(list->selectedIndex(), 1);
  EXPECT_EQ(CountLogs(LogType::Log, "OnChange UIListView 1"), 1);
  Application::RunFrame();
  // The cast is good because the list's prefab carries an Example_ItemList. The map's key is the
  // entry's index, which is also its text here.
  for (auto& [k, r] : list->dirCurItems)
    EXPECT_EQ(static_cast<Example_ItemList*>(r.get())->lable->text(), std::to_string(k)) << "each entry shows its text";
  Pull();
  EXPECT_EQ(Data(), Texts(0, 19));
  Application::RunFrame();
  Pull();
  EXPECT_EQ(Data(), Texts(0, 24));
  // The list starts with 15 entries, and two pulls add five each: 15 + 5 + 5 = 25.
  EXPECT_EQ(example->maxCount, 25);
  EXPECT_TRUE(multi->activeSelf());
  EXPECT_EQ(progress->value(), 1);
  EXPECT_EQ(CountLogs(LogType::Log, "UIProgressBar onChange 1"), 1);
  EXPECT_EQ(scroll->value, 1);
  EXPECT_FLOAT_EQ(scroll->barSize, 0.3f);
  EXPECT_EQ(CountLogs(LogType::Log, "UIScrollBar onChange 1"), 1);
  slider->SetValue(0.25f);
  EXPECT_EQ(CountLogs(LogType::Log, "UISlider onChange 0.25"), 1);
}

TEST_F(DemonstrationTest, ThePopupListIsRefilledAndItsFirstLabelChosen) {
  Application::RunFrame();
  EXPECT_EQ(popup->items, (std::vector<std::string>{"label_1", "label_2", "label_3"}));
  EXPECT_EQ(popup->value(), "label_1");
  // Choosing the first label already raises the event, and its message holds both the label and
  // the data stored with it.
  EXPECT_EQ(CountLogs(LogType::Log, "label_1  data_1"), 1);
  popup->SetValue("label_3");
  EXPECT_EQ(CountLogs(LogType::Log, "label_3  data_3"), 1);
  popup->SetValue("label_3");
  EXPECT_EQ(CountLogs(LogType::Log, "label_3  data_3"), 1) << "no change, no event";
}

TEST_F(DemonstrationTest, TheTreeHoldsItsFixedNodesWithBranchOneSortedDescending) {
  Application::RunFrame();
  Application::RunFrame();
  struct Case {
    const char* key;
    const char* data;
  } cases[] = {{"root1", "主线任务"}, {"root3", "分支1"}, {"1", "任务1"}, {"2", "任务2"},
               {"4", "任务4"},       {"root2", "支线任务"}, {"3", "任务3"}};
  // The nodes are found by key, while the text shown is separate data: key "root3" holds "分支1".
  for (const Case& c : cases) {
    UITreeNodeRender* n = tree->Node(c.key);
    ASSERT_NE(n, nullptr) << c.key;
    EXPECT_EQ(std::any_cast<std::string>(n->GetData()), c.data) << c.key;
  }
  std::vector<std::string> branch;
  for (auto& n : tree->Node("root3")->childNodes) branch.push_back(n->key);
  // The keys come out as 2, then 1, the reverse of their natural order.
  EXPECT_EQ(branch, (std::vector<std::string>{"2", "1"}));
  // A layout may happen more than once in two frames, so only a lower limit is checked.
  EXPECT_GE(CountLogs(LogType::Log, "treeView onLayout"), 1);
  tree->SetSelectedNode(std::string("4"));
  EXPECT_EQ(CountLogs(LogType::Log, "onChange 任务4"), 1);
}

TEST_F(DemonstrationTest, TheMultiLanguageLabelTabsAndPagerAreWired) {
  Application::RunFrame();
  EXPECT_EQ(UIMultiLanguage::GetValue("key1"), "多语言文本");
  ASSERT_TRUE(multi->activeSelf());
  EXPECT_EQ(multi->GetComponent<UILabel>()->text(), "多语言文本") << "the shown label reads its key";

  EXPECT_EQ(tabs->selectedIndex(), 0);
  // The first tab is chosen at the start and reported like a later choice.
  EXPECT_EQ(CountLogs(LogType::Log, "OnChange UITabPanel 0"), 1);
  // Switching the third toggle on must switch the first one off and leave just the third page
  // active.
  toggles_[2]->SetValue(true);
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_EQ(CountLogs(LogType::Log, "OnChange UITabPanel 2"), 1);
  EXPECT_FALSE(toggles_[0]->value());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages_[static_cast<size_t>(i)]->activeSelf(), i == 2) << i;

  EXPECT_EQ(pager->pageCount(), 5);
  // The index starts at 0 and the shown page at 1, so index 0 reads "1/5" and index 3 below reads
  // "4/5".
  EXPECT_EQ(pager->text(), "1/5");
  EXPECT_EQ(CountLogs(LogType::Log, "UIPagePart onChange PageCount:5  Index:0"), 1);
  pager->SetCurrentIndex(3);
  EXPECT_EQ(CountLogs(LogType::Log, "UIPagePart onChange PageCount:5  Index:3"), 1);
  EXPECT_EQ(pager->text(), "4/5");
}

TEST_F(DemonstrationTest, TheTextInputLogsEachTypedCharacterItsChangesAndItsSubmit) {
  Application::RunFrame();
  // The field is selected before anything is typed, as a player would do.
  input->SetSelected(true);
  input->Type("ab");
  EXPECT_EQ(input->value(), "ab") << "characters are accepted unchanged";
  // The index is the place where the character goes, counted before it is added: "a" goes to 0 and
  // "b" to 1.
  EXPECT_EQ(CountLogs(LogType::Log, "onValidate charIndex: 0  addedChar: a"), 1);
  EXPECT_EQ(CountLogs(LogType::Log, "onValidate charIndex: 1  addedChar: b"), 1);
  EXPECT_EQ(CountLogs(LogType::Log, "text onChange ab"), 1);
  // Submitting reports the same text under its own message and is separate from the change event.
  input->Submit();
  EXPECT_EQ(CountLogs(LogType::Log, "text onSubmit ab"), 1);
}

}  // namespace
