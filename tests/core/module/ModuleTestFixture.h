/*
 * Builds a complete module environment for each test and gives it short helpers for content,
 * requests and results. SetUp clears the process-wide state, creates the Lua state with its
 * bindings and scripts, and then the UI root, main view and work mediator. A test next writes
 * sources, packs and loads them with PackAndLoad, and fills the module table with SetTable.
 * Requests travel through Lua to the facade; RunUntil drives frames while loads are pending, and
 * Heard and LogText return what the scripts recorded. The framework keeps much of its state in
 * statics, so it is reset both before and after a test.
 */
#pragma once
// The module framework on real parts: a Lua main state with the system's bindings and a small
// script class library, bundles packed by tools/assetpack and loaded by the shared loader, the UI
// root with the main view, and every notification the scripts hear recorded.
#include <google/protobuf/text_format.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetVersion.h"
#include "assets/GameLoader.h"
#include "assets/UpdateTools.h"
#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "core/base/AppFacade.h"
#include "core/base/CoreBaseBindings.h"
#include "core/scene/GameScene.h"
#include "core/base/GameVars.h"
#include "core/base/LuaFacade.h"
#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/ConfigManager.h"
#include "core/lua/CoreLuaBindings.h"
#include "core/module/CoreModuleBindings.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/ModuleManager.h"
#include "core/module/ModuleParams.h"
#include "core/module/ModuleUtil.h"
#include "core/module/ModuleWorkMediator.h"
#include "core/module/UIHelpsCS.h"
#include "core/scene/CoreSceneBindings.h"
#include "core/window/CoreWindowBindings.h"
#include "core/window/MainView.h"
#include "core/window/PopUpCenter.h"
#include "core/window/SystemGotTip.h"
#include "core/window/TopUpCenter.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Lua.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UIRoot.h"
#include "net/schema/Schema.h"
#include "platform/GameDebug.h"
#include "tests/core/CoreTestFixture.h"
#include "ui/UiBindings.h"

// The scripts' side: a class library whose module classes answer LuaPort_CheckModuleType, an
// AddLuaComponent that attaches its object with AddLuaBehavior, and a log of what happened.
inline const char* kModuleScripts = R"LUA(
Log = {}
Heard = {}
function Note(s) Log[#Log + 1] = s end
function LogText() return table.concat(Log, ",") end
function HeardText() return table.concat(Heard, ",") end
LuaFacade.fnNotification = function(name, body, kind)
  if name == "WINDOW_OPEN_OR_CLOSE_START" or name == "WINDOW_OPEN_OR_CLOSE_FINISH" then
    local short = name == "WINDOW_OPEN_OR_CLOSE_START" and "START" or "FINISH"
    Heard[#Heard + 1] = short .. "(" .. body:ToString() .. ")"
    LastBody = body
  elseif name == "UI_WINDOW_SHOW" then
    Heard[#Heard + 1] = "UI_WINDOW_SHOW(" .. body.winId .. ")"
  elseif name == "ON_BUTTON_CLICK" then
    Heard[#Heard + 1] = "ON_BUTTON_CLICK(" .. tostring(body) .. ")"
  else
    Heard[#Heard + 1] = name
  end
end

Classes = {}
function class(name, base, moduleType)
  local c = { __cname = name, moduleType = moduleType or (base and base.moduleType) }
  c.__index = c
  if base then setmetatable(c, { __index = base }) end
  Classes[name] = c
  return c
end

LuaModule = class("LuaModule", nil, 2)
function LuaModule:Show(data) Note("Show:" .. self.__cname .. ":" .. tostring(data)) end
function LuaModule:Close() Note("Close:" .. self.__cname) end
function LuaModule:TriggerDispose() Note("Dispose:" .. self.__cname) end
function LuaModule:EnterScene(id, t) Note("Enter:" .. id .. ":" .. t) end
function LuaModule:OutScene(id, t) Note("Out:" .. id .. ":" .. t) end
LuaWindowModule = class("LuaWindowModule", LuaModule, 1)
LuaTopWindowModule = class("LuaTopWindowModule", LuaModule, 3)
NotAModule = class("NotAModule", nil, 0)

function AddLuaComponent(go, name)
  local cls = Classes[name]
  if cls == nil then error("no Lua class " .. tostring(name)) end
  local o = setmetatable({ gameObject = go }, cls)
  if not cls.detached then LuaBehaviourProxy.AddLuaBehavior(go, o) end
  return o
end
function LuaPort_CheckModuleType(name)
  local c = Classes[name]
  return c and c.moduleType or 0
end
)LUA";

class ModuleTest : public CoreTest {
 public:
  void SetUp() override {
    CoreTest::SetUp();
    // Each frame advances the time by a thirtieth of a second however long it really takes, so
    // timing does not depend on the machine.
    engine::Application::UseVirtualClock(1.0 / 30);
    // Component types are registered once per process, while the Lua state and its bindings below
    // are made anew for each test.
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterUiComponents();
      RegisterCoreModuleComponents();
      RegisterCoreWindowComponents();
    }
    // Must precede the scripts: it disposes LuaFacade.fnNotification, which kModuleScripts then
    // sets.
    ResetFramework();

    state = std::make_unique<LuaMainState>();
    engine::lua::RegisterEngineBindings(*state);
    RegisterCoreBaseBindings(*state);
    RegisterCoreLuaBindings(*state);
    RegisterUiBindings(*state);
    RegisterCoreModuleBindings(*state);
    RegisterCoreWindowBindings(*state);
    RegisterCoreSceneBindings(*state);
    // Runs after all bindings, since the chunk assigns to LuaFacade as it loads. The leading "="
    // makes Lua show the chunk name as written in error messages.
    state->DoString(kModuleScripts, "=ModuleScripts");

    // The packaged mask template of pop-up windows.
    WriteFile(appDir / "Resources/UI/UIMask.json",
              R"({"name": "UIMask", "components": [{"type": "UIPanel", "fields": {"depth": 0}}]})");
    // The closing slash belongs to the value, as string() on the path gives none.
    GameVars::localCacheAssetPath = (dataDir / "cache").string() + "/";
    std::filesystem::create_directories(dataDir / "cache");
    GameVars::fileStr = "file://";
    GameVars::isSplitAsset = false;

    // This local hides the fixture's root, which is the directory that Source and SetTable write
    // under.
    engine::GameObject* root = engine::GameObject::Create("UI Root");
    root->layer = 8;
    GameVars::uiRoot = root->AddComponent<engine::UIRoot>();
    mainView = MainView::Create();
    ModuleWorkMediator::Init();
  }

  // The Lua state goes last: the reset disposes script functions held by native statics, and such
  // references need a living state to be released.
  void TearDown() override {
    ResetFramework();
    CoreTest::TearDown();
    state.reset();
  }

  // Returns the statics to a known start so that no test sees modules, windows, callbacks or
  // counters of an earlier one. A new static in the framework that tests can change belongs here
  // too.
  void ResetFramework() {
    LuaPort::ResetForTest();
    ConfigManager::ResetForTest();
    LuaFacade::fnNotification.Dispose();
    LuaModuleProxy::addLuaComponet.Dispose();
    ModuleManager::ResetForTest();
    PopUpCenter::ResetForTest();
    TopUpCenter::ResetForTest();
    ModuleUtil::HandlerModuleOpenFun.Clear();
    // Tests rely on this start value: the first module named "A" becomes "Mediator___A10".
    Module::maxID = 10;
    SystemGotTip::curShowPosIndex = 0;
    SystemGotTip::curShowCount = 0;
    GameScene::instance()->_isBusy = false;
    GameScene::instance()->dicLayerContainer.clear();
    GameDebug::isEnabled = false;
  }

  // Creates missing parent folders and replaces an existing file. Binary mode keeps the text byte
  // for byte.
  static void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // A source file of the package (bundle folders end in ".tavno3d").
  void Source(const std::string& path, const std::string& text) { WriteFile(root / "src" / path, text); }

  // A view template: a root panel at depth 0 and a child panel at depth 2, plus extra components.
  static std::string ViewTemplate(const std::string& name, const std::string& extraComponents = "",
                                  const std::string& children = "") {
    std::string comps = R"({"type": "UIPanel", "fields": {"depth": 0}})";
    // The extra parts are pasted in as JSON objects separated by commas, without brackets around
    // them or a comma in front. Two components are passed as one string, "{...}, {...}".
    if (!extraComponents.empty()) comps += "," + extraComponents;
    std::string kids = R"({"name": "inner", "components": [{"type": "UIPanel", "fields": {"depth": 2}}]})";
    if (!children.empty()) kids += "," + children;
    // The name is inserted unescaped, so it must not contain quotes or backslashes.
    return R"({"name": ")" + name + R"(", "layer": 5, "components": [)" + comps + R"(], "children": [)" + kids + "]}";
  }

  // Packs the sources with tools/assetpack into the package folder and points the loader at it.
  void PackAndLoad() {
    // May be called again after more sources are added: the whole source folder is packed once
    // more and a new loader replaces the one in loader. Pointers taken from that member earlier do
    // not follow.
    std::filesystem::path pkg = appDir / "StreamingAssets";
    // The paths stand in single quotes for the shell, so they may contain spaces but no single
    // quote. The tool's output goes to packed.txt.
    std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --src '" + (root / "src").string() + "' --package '" +
                      pkg.string() + "' > '" + (root / "packed.txt").string() + "' 2>&1";
    // An ASSERT leaves only this helper, not the test that called it, and it requires a function
    // returning void.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f(pkg / "version.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    auto record = std::make_shared<com::orbix::proto::ResouceVersion>();
    ASSERT_TRUE(engine::proto::Decode(bytes, record.get()));
    // The decoded version record is handed over before the new loader is created.
    AssetVersion::instance()->Init(record, nullptr);
    loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
    GameVars::loader = loader;
    // The slash is added here because the package path ends without one.
    loader->BaseUrl = pkg.string() + "/";
  }

  // The fields are filled by position, and trailing ones may be left out, as in {"Scripted", "",
  // "ScriptedModule"}. Their order is therefore part of every table in the tests.
  struct Row {
    std::string name;
    std::string className = {};  // native class, or empty for a script module
    std::string luaName = {};    // script class
    std::string viewUrl = {};
    // The name of the template inside the bundle at viewUrl.
    std::string viewName = {};
    // What has to be loaded before the module can be made. It can name more bundles than cacheUrls
    // does, and the order is kept.
    std::vector<std::string> urls = {};
    std::vector<std::string> cacheUrls = {};
    std::string container = {};
  };
  static ConfigData::ModuleInfo MakeRow(const Row& r) {
    ConfigData::ModuleInfo m;
    m.set_modulename(r.name);
    m.set_classname(r.className);
    m.set_luaname(r.luaName);
    m.set_viewurl(r.viewUrl);
    m.set_viewname(r.viewName);
    for (const auto& u : r.urls) m.add_urlslist(u);
    for (const auto& u : r.cacheUrls) m.add_cacheurls(u);
    // Derived, not given: an empty className makes a script module, while "UIWindow" makes a
    // native one. A row with both names set counts as native.
    m.set_isluacode(r.className.empty());
    m.set_container(r.container);
    return m;
  }
  // Writes the module table as a text table, packs it into "Conf/data.txt" with tools/assetpack,
  // unpacks the pack into the configuration tables and lets the module manager read "module".
  void SetTable(const std::vector<Row>& rows) {
    // The table passes through the real packer and unpacker, so a row reaches the manager the way
    // game data does.
    ConfigData::DB_ModuleInfo table;
    for (const auto& r : rows) *table.add_list() = MakeRow(r);
    std::string text;
    google::protobuf::TextFormat::PrintToString(table, &text);
    // Each call gets its own number, so a second table in one test goes to conf2 and confpack2 and
    // no file of the first is mixed in.
    std::filesystem::path conf = root / ("conf" + std::to_string(++tables_));
    // The first line names the message type for the packer; to the protobuf text format it is only
    // a comment.
    WriteFile(conf / "tables/module.txt", "# type: ConfigData.DBModuleInfo\n" + text);
    std::filesystem::path out = root / ("confpack" + std::to_string(tables_));
    std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --conf '" + conf.string() + "' --package '" + out.string() +
                      "' > '" + (out.string() + ".txt") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // The tool's output lists each file as a name followed by its md5, and the packed file is
    // stored under that md5.
    std::ifstream list(out.string() + ".txt");
    std::string line, packed;
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      std::string name, md5;
      fields >> name >> md5;
      // Other lines are passed over. If none matches, packed stays empty and the assertion below
      // stops the helper.
      if (name == "Conf/data.txt") packed = md5;
    }
    ASSERT_FALSE(packed.empty()) << "assetpack wrote no Conf/data.txt";
    std::ifstream f(out / packed, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    UpdateTools::Bytes bytes((std::istreambuf_iterator<char>(f)), {});
    // Replaces all configuration tables, so a later call does not add to the earlier rows. Init
    // then has to run again for the manager to read the new ones.
    ConfigManager::datas = UpdateTools::UnPackConf(bytes);
    ModuleManager::instance()->Init();
  }

  // Runs frames until pred holds (at most maxFrames); returns whether it held.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 300) {
    // Tests the condition before each frame, so one that already holds costs no frame. With the
    // default limit it gives up after 300 frames, ten seconds on the virtual clock.
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      engine::Application::RunFrame();
    }
    // One more look, because the last frame may have fulfilled the condition.
    return pred();
  }

  // A Lua expression's value.
  template <class T>
  T Lua(const std::string& expr) {
    lua_State* L = state->L();
    // The text is put behind an assignment, so it must be an expression and not a statement. The
    // global __v is overwritten by each call.
    state->DoString("__v = " + expr, "=expr");
    lua_getglobal(L, "__v");
    // Converted while the value is still on the stack; the pop afterwards leaves the stack as it
    // was.
    T v = engine::lua::Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return v;
  }
  void Run(const std::string& chunk) { state->DoString(chunk, "=test"); }
  // A global of the scripts holding a native object.
  template <class T>
  void SetGlobal(const std::string& name, T* object) {
    // Push leaves the object on the stack and lua_setglobal takes it off again.
    engine::lua::Push(state->L(), object);
    lua_setglobal(state->L(), name.c_str());
  }

  std::string Heard() { return Lua<std::string>("HeardText()"); }
  std::string LogText() { return Lua<std::string>("LogText()"); }
  // New tables are enough, because Note and the notification hook look up Log and Heard as globals
  // on each call.
  void ClearRecords() { Run("Log = {} Heard = {}"); }

  // Sends "HANDLE_MODULE" the way the scripts do.
  void Request(const std::string& name, int action, const std::string& data = "nil", bool isModel = false) {
    // The data is spliced in as Lua source, so a string needs its own quotes, "'d'", while "nil"
    // stands for no data. The name is already quoted here. An exception from the request comes out
    // of Run.
    Run("AppFacade.instance:SendNotification('HANDLE_MODULE', ModuleParams('" + name + "', " + std::to_string(action) + ", " +
        data + ", " + (isModel ? "true" : "false") + "))");
  }
  void Open(const std::string& name, const std::string& data = "nil", bool isModel = false) {
    Request(name, ModuleParams::act_Open, data, isModel);
  }
  void Close(const std::string& name) { Request(name, ModuleParams::act_Close); }

  // Counts SetTable calls; the value names the folders of the latest table.
  int tables_ = 0;
  std::unique_ptr<LuaMainState> state;
  // Set in SetUp, so it is ready in every test body.
  MainView* mainView = nullptr;
  // Null until the first PackAndLoad; tests without packed content have no loader here.
  LoadUtil::GameLoader* loader = nullptr;
};
