// Depth, layer and mask helpers, the view storage, the rich label, the list renderers' bases and
// the chat faces' set-up.
#include <gtest/gtest.h>

#include <string>

#include "com.nuvex.proto/com.nuvex.proto.pb.h"
#include "core/base/LogEnableVars.h"
#include "core/config/ConfigManager.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UITweener.h"
#include "ui/UIClickSound.h"
#include "ui/UIStorage.h"
#include "ui/UITools.h"
#include "ui/UiBindings.h"
#include "ui/lists/UIItemRender.h"
#include "ui/lists/UITreeNodeRender.h"
#include "ui/text/ChatUtil.h"
#include "ui/text/RichLabel.h"

using namespace engine;

namespace {

// Small scenes are built from JSON or by hand, passed through one helper or component, and then
// read back from the object tree, the log or a Lua state. Several of the helpers keep static
// state, such as the load-log switch, the chat faces and the config tables, so the fixture resets
// it after each test. Component types are registered before a scene is built, and the data path
// points at a temporary folder so that a test can supply its own resources.
class UIToolsTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The scenes name components such as UIStorage and RichLabel by type, so the types have to be
    // registered before Load builds them.
    RegisterUiComponents();
    Application::SetDataPath(dir.path());
  }
  void TearDown() override {
    // These are process-wide; left as they are, a test that turns logging on or loads the faces
    // would change what the next one sees.
    LogEnableVars::enableLoadLog = false;
    ChatUtil::ResetForTest();
    ConfigManager::ResetForTest();
    EngineTest::TearDown();
  }
  static GameObject* Load(const std::string& json) {
    return SceneLoader::Build(nlohmann::json::parse(json), nullptr, "test");
  }
  test::TempDir dir;
};

}  // namespace

TEST_F(UIToolsTest, SetParentGivesTheObjectItsParentsLayerAndOptionallyAResetTransform) {
  GameObject* parent = GameObject::Create("parent");
  parent->layer = 8;
  // The parent is moved and scaled so that keeping the local position differs from keeping the
  // world one: the latter would turn x = 5 into (5 - 100) / 2 = -47.5.
  parent->transform()->localPosition = {100, 0, 0};
  parent->transform()->localScale = {2, 2, 2};
  for (bool reset : {true, false}) {
    SCOPED_TRACE(reset);
    GameObject* child = Load(R"({"name": "view", "layer": 31, "position": [5, 6, 0], "scale": [3, 3, 3],
      "children": [{"name": "inner", "layer": 31}]})");
    UITools::SetParent(child, parent, reset);
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->layer, 8);
    EXPECT_EQ(child->transform()->GetChild(0)->gameObject()->layer, 31);  // the object itself only
    EXPECT_EQ(child->transform()->localPosition, reset ? Vector3::zero() : Vector3(5, 6, 0));  // local kept, not world
    EXPECT_EQ(child->transform()->localScale, reset ? Vector3::one() : Vector3(3, 3, 3));
  }
}

TEST_F(UIToolsTest, ChangeAllLayerCoversTheWholeSubtree) {
  // The middle object is inactive, which shows that the walk doesn't stop at hidden branches.
  GameObject* root = Load(R"({"name": "c", "children": [{"name": "a", "active": false, "children": [{"name": "b"}]}]})");
  UITools::ChangeAllLayer(root->transform(), 31);
  EXPECT_EQ(root->layer, 31);
  EXPECT_EQ(root->transform()->Find("a/b")->gameObject()->layer, 31);
}

TEST_F(UIToolsTest, ChangeDepthRebasesEveryPanelOnTheFirstAndSortsTheListOnce) {
  GameObject* other = GameObject::Create("other");
  auto* otherPanel = other->AddComponent<UIPanel>();
  otherPanel->depth = 4000;
  GameObject* win = Load(R"({"name": "win", "components": [{"type": "UIPanel", "fields": {"depth": 10}}],
    "children": [{"name": "list", "components": [{"type": "UIPanel", "fields": {"depth": 12}}]},
                 {"name": "hidden", "active": false, "components": [{"type": "UIPanel", "fields": {"depth": 9}}]}]})");
  // The first panel goes from 10 to 3901, a shift of 3891. The others take the same shift and so
  // keep their order: 12 becomes 3903 and 9 becomes 3900.
  UITools::ChangeDepth(win->transform(), 3901);
  // Passing true includes inactive objects, so the hidden panel is found as the third one.
  auto panels = win->GetComponentsInChildren<UIPanel>(true);
  ASSERT_EQ(panels.size(), 3u);
  const int expected[] = {3901, 3903, 3900};
  for (size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panels[i]->depth, expected[i]);
    EXPECT_EQ(panels[i]->startingRenderQueue, expected[i]);
    EXPECT_EQ(panels[i]->renderQueue, UIPanel::RenderQueue::StartAt);
  }
  // The shared list holds the active panels in depth order, 3901, 3903, 4000, though the 4000 one
  // was made first. The hidden panel has a new depth but isn't listed.
  EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{panels[0], panels[1], otherPanel}));

  GameObject* bare = GameObject::Create("bare");
  UITools::ChangeDepth(bare->transform(), 5);  // no panel: nothing
  // This variant sets one panel to exactly the given value, with no shift worked out from a first
  // panel.
  UITools::ChangeUIPanelDepth(otherPanel, 3900);
  EXPECT_EQ(otherPanel->depth, 3900);
  EXPECT_EQ(otherPanel->startingRenderQueue, 3900);
}

TEST_F(UIToolsTest, LoadWinMaskCopiesThePackagedMaskUnderTheParent) {
  GameObject* container = GameObject::Create("UIPopupView");
  container->layer = 8;
  // With no mask resource in the folder yet, the result is null and the error names the resource
  // path.
  EXPECT_EQ(UITools::LoadWinMask(container), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "UI/UIMask"));

  // The position is deliberately not zero, so the zero read back below proves that the copy's
  // transform was reset.
  dir.Write("Resources/UI/UIMask.json", R"({"name": "UIMask", "position": [1, 2, 3],
    "components": [{"type": "UIPanel", "fields": {"depth": 1}}, {"type": "BoxCollider"}]})");
  GameObject* mask = UITools::LoadWinMask(container);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->transform()->parent(), container->transform());
  EXPECT_EQ(mask->layer, 8);
  EXPECT_EQ(mask->transform()->localPosition, Vector3::zero());
  EXPECT_NE(mask->GetComponent<UIPanel>(), nullptr);
  // Masks aren't shared or reused: a second call adds another child.
  GameObject* second = UITools::LoadWinMask(container);
  EXPECT_NE(second, mask);
  EXPECT_EQ(container->transform()->childCount(), 2);
}

TEST_F(UIToolsTest, StorageGivesItsPartsByKeyAndWarnsOfMissingOnesUnderTheLoadLogSwitch) {
  // Each $ref names the id of an object in the same scene, and the storage then hands out that
  // object under its key.
  GameObject* view = Load(R"({"name": "tip", "components": [{"type": "UIStorage", "fields": {
      "items": [{"key": "m_tipNode", "source": {"$ref": "node"}}, {"key": "m_labelInfo", "source": {"$ref": "label"}}]}}],
    "children": [{"name": "node", "id": "node"}, {"name": "label", "id": "label"}]})");
  auto* storage = view->GetComponent<UIStorage>();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->GetObject("m_labelInfo"), view->transform()->Find("label")->gameObject());
  // A missing key gives null either way; the switch decides only whether a warning is logged.
  EXPECT_EQ(storage->GetObject("tipNode1"), nullptr);
  EXPECT_EQ(Count(LogType::Warning), 0);
  LogEnableVars::enableLoadLog = true;
  EXPECT_EQ(storage->GetObject("tipNode1"), nullptr);
  EXPECT_TRUE(Logged(LogType::Warning, "UIStorage not found key  tipNode1"));
}

TEST_F(UIToolsTest, RichLabelWritesItsToolkitLabel) {
  GameObject* go = Load(R"({"name": "rich", "components": [
    {"type": "UILabel", "fields": {"fontSize": 20, "overflowMethod": 2}}, {"type": "RichLabel"}]})");
  auto* rich = go->GetComponent<RichLabel>();
  ASSERT_NE(rich->label.get(), nullptr);
  rich->SetText(std::string("hello"));
  EXPECT_EQ(rich->text(), "hello");
  // The five letters at font size 20 come to 5 * 20 = 100 wide and one line of 20 high.
  EXPECT_EQ(rich->label->width, 100);
  EXPECT_EQ(rich->label->printedSize(), Vector2(100, 20));
  // No text is written as an empty string, so the earlier "hello" doesn't stay on the label.
  rich->SetText(std::nullopt);
  EXPECT_EQ(rich->label->text(), "");
}

TEST_F(UIToolsTest, RenderBasesKeepTheirDataUntilDestroyed) {
  GameObject* go = GameObject::Create("item");
  auto* item = go->AddComponent<UIItemRender>();
  auto* node = go->AddComponent<UITreeNodeRender>();
  item->SetData(std::string("row"));
  EXPECT_EQ(std::any_cast<std::string>(item->GetData()), "row");
  // The base class finds nothing by name even though data is set.
  EXPECT_FALSE(item->getDataByName("x").has_value());
  node->SetIsOpen(true);
  node->SetIsHideTips(true);
  EXPECT_TRUE(node->isOpen());
  EXPECT_TRUE(node->_isHide);
  int leaf = 5;
  // The data here is a pointer, and GetData<int> gives back that same pointer, not a copy of the
  // number.
  node->SetData(&leaf);
  EXPECT_EQ(node->GetData<int>(), &leaf);
  // The node lists itself as a child, which is enough to see that OnDestroy empties the list.
  node->childNodes.push_back(engine::Ref<UITreeNodeRender>(node));
  // OnDestroy is called by hand so that the components still exist and their fields can be read
  // afterwards.
  item->OnDestroy();
  node->OnDestroy();
  EXPECT_FALSE(item->data.has_value());
  EXPECT_TRUE(node->childNodes.empty());
}

TEST_F(UIToolsTest, ScriptsReachTheHelpersAndTheRenderBases) {
  lua::State state;
  lua::RegisterEngineBindings(state);
  RegisterUiBindings(state);
  GameObject* go = GameObject::Create("item");
  auto* item = go->AddComponent<UIItemRender>();
  auto* node = go->AddComponent<UITreeNodeRender>();
  GameObject* parent = GameObject::Create("parent");
  parent->layer = 8;
  lua::Push(state.L(), item);
  lua_setglobal(state.L(), "item");
  lua::Push(state.L(), node);
  lua_setglobal(state.L(), "node");
  lua::Push(state.L(), parent);
  lua_setglobal(state.L(), "parent");
  // A failed assert in the script raises out of DoString and fails the test. The layer goes back
  // through a global, which is read from the Lua stack below.
  state.DoString(R"(
    local row = {id = 7}
    item:SetData(row)
    assert(item:GetData() == row, "the same table comes back")
    assert(item:getDataByName("id") == nil)
    node.isOpen = true
    assert(node.isOpen and node._isOpen)
    local child = GameObject("child")
    UITools.SetParent(child, parent, true)
    childLayer = child.layer
  )");
  EXPECT_TRUE(node->isOpen());
  EXPECT_TRUE(item->data.has_value());
  lua_getglobal(state.L(), "childLayer");
  EXPECT_EQ(lua_tointeger(state.L(), -1), 8);
}

TEST_F(UIToolsTest, ChatUtilReadsTheFaceTableOnceAndMakesItsPoolHolder) {
  // The failed attempt leaves isInstance false, so the call made once the table exists can still
  // do the set-up.
  EXPECT_THROW(ChatUtil::instance(), std::runtime_error);  // no table yet: the pack's error
  EXPECT_FALSE(ChatUtil::isInstance);
  com::nuvex::proto::FaceProto table;
  table.set_savetime("now");
  // The repeated "/01" is on purpose: the keyed map ends with 2 entries and a warning is logged,
  // while the plain list keeps all 3 faces.
  for (const char* key : {"/01", "/02", "/01"}) {
    auto* f = table.add_faces();
    f->set_face_key(key);
    f->set_face_name(std::string("face") + key);
  }
  std::string bytes = table.SerializeAsString();
  ConfigManager::datas["FaceListInfo"] = ConfigManager::Bytes(bytes.begin(), bytes.end());
  ChatUtil::instance();
  EXPECT_TRUE(ChatUtil::isInstance);
  EXPECT_EQ(ChatUtil::chatInfo.size(), 2u);
  EXPECT_EQ(ChatUtil::GetChatFaces().size(), 3u);
  EXPECT_TRUE(Logged(LogType::Warning, "[ChatUtil regionFaceInfo] repeate region face key : /01"));
  GameObject* holder = ChatUtil::chatFaceObj.get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name, "chat_face_gamePool");
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_TRUE(holder->dontDestroyOnLoad());
  EXPECT_EQ(ChatUtil::facePrefab, nullptr);  // no "UI/Common.tavno3d" loaded here

  // Without a table the first set-up threw, so not throwing now shows that the table isn't read
  // again.
  ConfigManager::datas.clear();
  EXPECT_NO_THROW(ChatUtil::instance());  // a second call does nothing
  EXPECT_EQ(ChatUtil::chatFaceObj.get(), holder);
}

TEST_F(UIToolsTest, TheDefaultClickSoundHoldsFromTheStartAndScriptsSetATweensTimeScale) {
  // Before any script binding: the prompts shown before the scripts run click with it.
  EXPECT_EQ(UIEventListener::DefaultSoundUrl, "Sound/Effect/tongyongyinxiao.tavno3d");
  EXPECT_EQ(UIEventListener::DefaultSoundUrl, UIClickSound::DefaultSoundUrl());
  lua::State state;
  lua::RegisterEngineBindings(state);
  RegisterUiBindings(state);
  GameObject* go = GameObject::Create("tweened");
  auto* tw = go->AddComponent<TweenScale>();
  tw->duration = 2;
  lua::Push(state.L(), tw);
  lua_setglobal(state.L(), "tw");
  state.DoString("assert(tw.timeScale == 1) tw.timeScale = 0.5");
  EXPECT_EQ(tw->timeScale, 0.5f);
  for (int i = 0; i < 21; ++i) Application::RunFrame();  // 2 s at half speed: half way
  // One second of the tween's 2 s has passed. At about 0.1 s a frame each frame adds 0.1 * 0.5 / 2
  // = 0.025, so the tolerance allows about two frames.
  EXPECT_NEAR(tw->tweenFactor(), 0.5f, 0.06f);
  EXPECT_TRUE(tw->enabled());
  state.DoString("tw.timeScale = 0");
  // Nothing may be added while the scale is 0, so exact equality is right here.
  const float held = tw->tweenFactor();
  for (int i = 0; i < 10; ++i) Application::RunFrame();
  EXPECT_EQ(tw->tweenFactor(), held) << "a time scale of 0 holds the tween";
}
