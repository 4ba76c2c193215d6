/*
 * Runs small scripts in a started Lua host and checks what crosses between them and C++: protobuf
 * bytes and messages, cached function lookups, notifications, lists, iteration, bound statics,
 * commands and timers. A test passes its Main.lua to Start, which packs it and waits for the host;
 * after that C++ calls script functions through luaMain->luaState, or scripts call bound classes
 * and leave results in globals for C++ to read. The LocalGameConfigTest cases need no script host
 * and cover the config file and setParent directly. Many of the values checked are static and
 * outlive a test, so tests set or restore the ones they depend on.
 */
#include "core/config/LocalGameConfig.h"
#include "core/base/LogEnableVars.h"
#include "core/lua/LuaIterationWrap.h"
#include "core/lua/LuaTools.h"
#include "engine/proto/ProtoCodec.h"
#include "login/login.pb.h"
#include "tests/core/lua/LuaHostFixture.h"

namespace {

// Start comes first in a test that needs luaMain. Lookups made before it see no main state, which
// one test uses on purpose.
class ScriptBoundaryTest : public LuaHostTest {
 protected:
  // The script has to be added before Pack, since the host runs what the archive holds. A failed
  // ASSERT_TRUE here only leaves Start, not the calling test. The optional descriptor set goes
  // into the same archive, where the scripts load it as schema.pb.
  void Start(const std::string& main, const std::string& descriptorSet = {}) {
    Script("Main.lua", main);
    HoldArchive(Pack(descriptorSet));
    AddHost();
    RunUntilStarted();
    ASSERT_TRUE(luaMain->isStart);
  }
};

// Both sides set the same fields, including the empty IDCard and the zero gmLevel, so the two
// encoders must also agree on whether a field set to its default is written. The userID of
// 4000000000 is above 2147483647, the largest signed 32-bit value, and would show a signed
// conversion.
TEST_F(ScriptBoundaryTest, PbEncodesTheSameBytesAsTheNativeEncoder) {
  Start(R"(
Main = {} function Main.Start() end
assert(pb.load(LuaTools.LoadPBFile('schema.pb')))
function EncodeRet()
  return pb.encode('login.LoginSubmitRet', {
    returnCode = 7, version = 'v2', phoneNumber = '555', IDCard = '', userID = 4000000000, gmLevel = 0,
    GSChannel = 'gs', serverList = { { serverName = 'alpha', serverID = 1, state = 2 }, { serverName = 'beta', serverID = 300, state = 0 } },
  })
end
function Decode(bytes)
  local t = pb.decode('login.LoginSubmitRet', bytes)
  return t.serverList[2].serverName .. ':' .. t.userID .. ':' .. #t.serverList
end
function EncodeC() return protobuf_c.encode('login.LoginSubmit', { version = '1', channel = 'c', userName = 'u', password = 'p', subChannel = 's', isPhoneLogin = false }) end
)", SCHEMA_DESCRIPTOR_SET);
  login::LoginSubmitRet ret;
  ret.set_returncode(7);
  ret.set_version("v2");
  ret.set_phonenumber("555");
  ret.set_idcard("");
  ret.set_userid(4000000000u);
  ret.set_gmlevel(0);
  ret.set_gschannel("gs");
  auto* a = ret.add_serverlist();
  a->set_servername("alpha");
  a->set_serverid(1);
  a->set_state(2);
  auto* b = ret.add_serverlist();
  b->set_servername("beta");
  b->set_serverid(300);
  b->set_state(0);
  std::string native = engine::proto::Encode(ret);
  std::string fromLua = luaMain->luaState->GetLuaFunction("EncodeRet").Invoke<std::string>();
  EXPECT_EQ(fromLua, native);
  // ByteBuffer hands the encoded bytes to Lua as a binary string. Decode answers with the second
  // server's name, the userID and the number of servers.
  EXPECT_EQ(luaMain->luaState->GetLuaFunction("Decode").Invoke<std::string>(engine::lua::ByteBuffer(native)), "beta:4000000000:2");

  login::LoginSubmit submit;
  submit.set_version("1");
  submit.set_channel("c");
  submit.set_username("u");
  submit.set_password("p");
  submit.set_subchannel("s");
  submit.set_isphonelogin(false);
  // The scripts have a second encoder, protobuf_c, which must give the same bytes too.
  EXPECT_EQ(luaMain->luaState->GetLuaFunction("EncodeC").Invoke<std::string>(), engine::proto::Encode(submit));
}

// Bad arguments to encode raise a script error, while undecodable bytes make decode return nil.
// Callers therefore have to check decode's result, not just wrap the call.
TEST_F(ScriptBoundaryTest, PbReportsBadInputAsScriptErrors) {
  Start("Main = {} function Main.Start() end", SCHEMA_DESCRIPTOR_SET);
  luaMain->luaState->DoString("assert(pb.load(LuaTools.LoadPBFile('schema.pb')))");
  EXPECT_THROW(luaMain->luaState->DoString("pb.encode('login.Nope', {})"), engine::lua::LuaException);
  EXPECT_THROW(luaMain->luaState->DoString("pb.encode('login.LoginSubmitRet', { returnCode = 'x' })"), engine::lua::LuaException);
  // Both bytes have the high bit set, which in a varint means that another byte follows, so the
  // field's tag never ends.
  EXPECT_TRUE(Global<bool>("pb.decode('login.LoginSubmitRet', '\\255\\255') == nil"));
  // The file was already read once above, and a second read raises an error. pcall returns false
  // and the message, and select(2, ...) picks the message.
  EXPECT_TRUE(Global<bool>("select(2, pcall(LuaTools.LoadPBFile, 'schema.pb')):find('LoadPBFile Error schema.pb') ~= nil"));
}

// A miss is cached like a hit, but only while a main state exists. A script function defined after
// its name was first looked up therefore stays invisible to GetPoolLuaFun, and GetLuaFun is the
// way to see it.
TEST_F(ScriptBoundaryTest, PoolLookupCachesMissesAndNeedsAMainState) {
  EXPECT_FALSE(LuaPort::GetPoolLuaFun("LuaPort_GetCoinCount").IsAlive());
  EXPECT_TRUE(LuaPort::luaFuncDic.empty());  // no main state: nothing cached
  Start("Main = {} function Main.Start() end function LuaPort_GetCoinCount() return 12 end");
  EXPECT_EQ(LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount).Invoke<int>(), 12);
  EXPECT_FALSE(LuaPort::GetPoolLuaFun("LuaPort_GetAccountId").IsAlive());
  luaMain->luaState->DoString("function LuaPort_GetAccountId() return 1 end");
  EXPECT_FALSE(LuaPort::GetPoolLuaFun("LuaPort_GetAccountId").IsAlive());  // the miss stays
  EXPECT_TRUE(LuaPort::GetLuaFun("LuaPort_GetAccountId").IsAlive());        // uncached lookup sees it
}

// Functions cached from a closed state must not be called, and its cached misses must not hide
// functions of the next state. The test puts one hit and one miss in the cache before the host
// goes.
TEST_F(ScriptBoundaryTest, PoolLookupForgetsAClosedStateAndFindsTheNextOnesFunctions) {
  Start("Main = {} function Main.Start() end function LuaPort_GetCoinCount() return 12 end");
  EXPECT_EQ(LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount).Invoke<int>(), 12);
  EXPECT_FALSE(LuaPort::GetPoolLuaFun("LuaPort_GetAccountId").IsAlive());  // a miss, cached
  // The host goes (as on the retry of a failed start) and a new one starts other scripts.
  engine::Destroy(host);
  // Destruction takes effect during the frame below, so the fixture's raw pointer is cleared
  // before it can dangle.
  host = nullptr;
  engine::Application::RunFrame();
  // This lookup, made with no live state, is what empties the cache. The old miss for
  // LuaPort_GetAccountId goes with it, so the new scripts' function is found and returns 7.
  EXPECT_FALSE(LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount).IsAlive());
  EXPECT_TRUE(LuaPort::luaFuncDic.empty());
  initDone = 0;
  Start("Main = {} function Main.Start() end function LuaPort_GetCoinCount() return 30 end "
        "function LuaPort_GetAccountId() return 7 end");
  EXPECT_EQ(LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount).Invoke<int>(), 30);
  EXPECT_EQ(LuaPort::GetPoolLuaFun("LuaPort_GetAccountId").Invoke<int>(), 7);
  EXPECT_EQ(LuaPort::GetPoolLuaFun(LuaPort::LuaPort_GetCoinCount).Invoke<int>(), 30);  // the last-name road
}

// The callback records the argument count before the values, because select('#', ...) also counts
// nils. "1:A" thus shows that a missing body and type are left out and not passed as nil, which
// would give a count of 3.
TEST_F(ScriptBoundaryTest, NotificationsReachTheScriptsCallbackWithTheArgumentsGiven) {
  Start(R"(
Main = {}
function Main.Start()
  Got = {}
  LuaFacade.fnNotification = function(...) Got[#Got + 1] = select('#', ...) .. ':' .. table.concat({...}, ',') end
end
)");
  LuaFacade::SendNotification("A");
  LuaFacade::SendNotification("B", std::any(3));
  LuaFacade::SendNotification("C", std::any(std::string("x")), "t");
  luaMain->luaState->DoString("LuaFacade.SendNotification('D', 5, 'u')");
  EXPECT_EQ(Global<std::string>("table.concat(Got, ';')"), "1:A;2:B,3;3:C,x,t;3:D,5,u");
  luaMain->luaState->DoString("LuaFacade.fnNotification = nil");
  // With no callback set the notification is no error, and Got keeps its four entries.
  LuaFacade::SendNotification("E");  // dropped
  EXPECT_EQ(Global<int>("#Got"), 4);
}

TEST_F(ScriptBoundaryTest, LuaToolsListsAndTables) {
  Start("Main = {} function Main.Start() end");
  engine::lua::LuaTable empty = LuaTools::GetListToLuaTable(std::vector<std::string>{});
  EXPECT_EQ(empty.Length(), 0);
  engine::lua::LuaTable three = LuaTools::List_stringToLuaTable({"a", "b", "c"});
  EXPECT_EQ(three.Length(), 3);
  EXPECT_EQ(three.Get<std::string>(3), "c");
  luaMain->luaState->DoString("Mixed = { 'a', 7, 'b' }");
  // The number 7 is skipped and not turned into "7", although Lua converts numbers to strings
  // readily. The resulting list can be shorter than the table.
  EXPECT_EQ(LuaTools::luaTableToList_string(luaMain->luaState->GetTable("Mixed")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LuaTools::GetFieldValueInt(3.9), 3);
  // The fraction is cut off toward zero; rounding down would give -4.
  EXPECT_EQ(LuaTools::GetFieldValueInt(-3.9), -3);
  EXPECT_THROW(LuaTools::LoadPBFile("missing.pb"), std::runtime_error);
  // A stack top of 0 shows that the helpers popped what they pushed, also when LoadPBFile threw.
  EXPECT_EQ(lua_gettop(luaMain->luaState->L()), 0);
}

// Walk handles both kinds of container with one loop. MoveNext gives a flag and up to two values:
// key and value for a dictionary, the element alone for a list. At the end both values are nil,
// which Walk writes as "nilnil".
TEST_F(ScriptBoundaryTest, LuaIterationWalksSequencesAndDictionaries) {
  Start("Main = {} function Main.Start() end");
  using Dict = std::map<std::string, int>;
  using List = std::vector<std::string>;
  // The container types are registered as enumerable before a script receives one, since
  // CreateIteration has to recognise its argument.
  engine::lua::Class<Dict>(*luaMain->luaState, "Dict").Enumerable();
  engine::lua::Class<List>(*luaMain->luaState, "List").Enumerable();
  auto dict = std::make_shared<Dict>(Dict{{"a", 1}, {"b", 2}});
  auto list = std::make_shared<List>(List{"x", "y"});
  luaMain->luaState->DoString(R"(
function Walk(c)
  local out, it = {}, LuaIteration.CreateIteration(c)
  while true do
    local ok, k, v = LuaIteration.MoveNext(it)
    if not ok then out[#out + 1] = tostring(k) .. tostring(v) break end
    out[#out + 1] = tostring(k) .. (v ~= nil and ('=' .. v) or '')
  end
  return table.concat(out, ',')
end)");
  // The dictionary and the list each keep one entry in the object table after their walk. Two
  // enumerators left behind would make the difference 4 instead of 2.
  int before = luaMain->luaState->objects().count();
  EXPECT_EQ(luaMain->luaState->GetLuaFunction("Walk").Invoke<std::string>(dict), "a=1,b=2,nilnil");
  EXPECT_EQ(luaMain->luaState->GetLuaFunction("Walk").Invoke<std::string>(list), "x,y,nilnil");
  EXPECT_EQ(luaMain->luaState->objects().count(), before + 2);  // the enumerators were released
  try {
    luaMain->luaState->DoString("LuaIteration.CreateIteration(5)");
    FAIL();
  } catch (const engine::lua::LuaException& e) {
    EXPECT_EQ(e.message(), "invalid arguments to method: LuaIteration.CreateIteration");
  }
}

// Assignments from a script must reach the C++ statics themselves. isOpenLog is set to false
// first, so that the true found afterwards can only come from the script.
TEST_F(ScriptBoundaryTest, BoundClassesReachableFromScripts) {
  Start("Main = {} function Main.Start() end");
  GameVars::isOpenLog = false;
  luaMain->luaState->DoString("GameVars.isOpenLog = true; GameVersion.targetServerID = '9'; LogEnableVars.enableNetLog = true");
  EXPECT_TRUE(GameVars::isOpenLog);
  EXPECT_EQ(GameVersion::targetServerID, "9");
  EXPECT_TRUE(LogEnableVars::enableNetLog);
  // The flag is static and would stay on for later tests.
  LogEnableVars::enableNetLog = false;
  // logicVersion cannot be assigned from scripts: the attempt is an error and not a silent no-op.
  EXPECT_THROW(luaMain->luaState->DoString("GameVersion.logicVersion = 'x'"), engine::lua::LuaException);
  EXPECT_EQ(Global<std::string>("NoticeConst.ON_BUTTON_CLICK"), "ON_BUTTON_CLICK");
  EXPECT_EQ(Global<std::string>("GameVars.commonKey"), "GameVars_common");
}

class LocalGameConfigTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::Application::UseVirtualClock(1.0 / 30);
    LocalGameConfig::m_data = nlohmann::json::object();
    GameVars::streamingAssetUrl = "file://" + (appDir / "StreamingAssets").string() + "/";
    GameVars::localCacheAssetPath = (dataDir / "Assets").string() + "/";
    std::filesystem::create_directories(dataDir / "Assets");
  }
  // The read is a coroutine, so it needs a component to run on and frames to advance. The limit of
  // 100 frames turns a read that never finishes into a failed check instead of an endless loop.
  void Read() {
    auto* go = engine::GameObject::Create("reader");
    auto* c = go->AddComponent<engine::Component>();
    engine::TaskHandle t = c->StartCoroutine(LocalGameConfig::LocalGameConfigJson());
    for (int i = 0; i < 100 && !t.isDone(); ++i) engine::Application::RunFrame();
    EXPECT_TRUE(t.isDone());
  }
};

// GetValue has three outcomes: the text for a string value, nullopt for a key whose value is not a
// string, and an empty string for a key that is absent. A caller can therefore tell a wrong type
// from a missing key.
TEST_F(LocalGameConfigTest, StringValuesOnlyAndTheCacheCopyWins) {
  // The stream is a temporary, so it is closed and its text written out at the end of this
  // statement, before Read opens the file.
  std::ofstream(appDir / "StreamingAssets" / "localGameConfig.txt") << R"({"a": "packaged", "b": 5})";
  Read();
  EXPECT_EQ(LocalGameConfig::GetValue("a"), std::optional<std::string>("packaged"));
  EXPECT_EQ(LocalGameConfig::GetValue("b"), std::nullopt);
  EXPECT_EQ(LocalGameConfig::GetValue("c"), std::optional<std::string>(""));
  EXPECT_EQ(CountLogs(engine::LogType::Log, "LocalGameConfig : key : a, value packaged"), 1);
  // Both files now exist and differ in "a", so the value found tells which one was used.
  std::ofstream(dataDir / "Assets" / "localGameConfig.txt") << R"({"a": "x"})";
  Read();
  EXPECT_EQ(LocalGameConfig::GetValue("a"), std::optional<std::string>("x"));
}

// Neither a missing file nor an array at the top level may leave m_data as something other than an
// object, because GetValue looks keys up in it. In both cases a lookup gives the empty string of
// an absent key.
TEST_F(LocalGameConfigTest, MissingFileOrNotAnObject) {
  Read();
  EXPECT_EQ(CountLogs(engine::LogType::Error, "LocalGameConfigJson Erro "), 1);
  EXPECT_EQ(LocalGameConfig::GetValue("a"), std::optional<std::string>(""));
  std::ofstream(appDir / "StreamingAssets" / "localGameConfig.txt") << "[1, 2]";
  Read();
  EXPECT_EQ(LocalGameConfig::GetValue("0"), std::optional<std::string>(""));
  EXPECT_TRUE(LocalGameConfig::m_data.is_object());
}

}  // namespace

namespace {

// Messages cross the boundary as shared pointers to the protobuf base class, and scripts reach
// their fields by schema name. Read's answer joins returnCode, the list's Count, the server names
// and isTestServer, so "5:2:a,b:false" also shows that an unset bool reads as false and that list
// indexes start at 1.
TEST_F(ScriptBoundaryTest, SchemaMessagesAsGenericUserdata) {
  Start(R"(
Main = {} function Main.Start() end
function Build()
  local m = login.LoginSubmitRet()
  m.returnCode = 3
  m.version = 'v9'
  m.userID = 4000000000
  return m
end
function Read(m)
  local names = {}
  for i = 1, #m.serverList do names[#names + 1] = m.serverList[i].serverName end
  return m.returnCode .. ':' .. m.serverList.Count .. ':' .. table.concat(names, ',') .. ':' .. tostring(m.isTestServer)
end
function WriteList(m) m.serverList = {} end
function SetChild(m) local s = login.ServerList.New(); s.serverName = 'solo'; m.hasRoleServer = nil; return s end
)");
  auto fn = [&](const char* name) { return luaMain->luaState->GetLuaFunction(name); };
  auto built = fn("Build").Invoke<std::shared_ptr<google::protobuf::Message>>();
  ASSERT_TRUE(built);
  auto* ret = dynamic_cast<login::LoginSubmitRet*>(built.get());
  ASSERT_NE(ret, nullptr);  // the generated class itself
  EXPECT_EQ(ret->returncode(), 3u);
  EXPECT_EQ(ret->version(), "v9");
  EXPECT_EQ(ret->userid(), 4000000000u);

  auto native = std::make_shared<login::LoginSubmitRet>();
  native->set_returncode(5);
  native->add_serverlist()->set_servername("a");
  native->add_serverlist()->set_servername("b");
  std::shared_ptr<google::protobuf::Message> asMessage = native;
  EXPECT_EQ(fn("Read").Invoke<std::string>(asMessage), "5:2:a,b:false");
  // A repeated field can be read and indexed, but assigning a table to it is a script error.
  EXPECT_THROW(fn("WriteList").Call(asMessage), engine::lua::LuaException);
  luaMain->luaState->DoString("function Same(a, b) return rawequal(a, b) end");
  // Passing the same message twice must give the same userdata, so that scripts can compare
  // messages by identity.
  EXPECT_TRUE(fn("Same").Invoke<bool>(asMessage, asMessage));
  EXPECT_THROW(luaMain->luaState->DoString("login.LoginSubmitRet().nothing = 1"), engine::lua::LuaException);
  EXPECT_THROW(luaMain->luaState->DoString("login.LoginSubmitRet().returnCode = 'x'"), engine::lua::LuaException);
}

}  // namespace

#include "core/base/TickUtils.h"

namespace {

// Receives FROM_LUA on the C++ side and writes it down as name|body|type. The body appears as the
// number of its Lua type, or stays empty when it is not a LuaValue.
class NoteRecorder : public engine::mvc::Mediator {
 public:
  explicit NoteRecorder(std::vector<std::string>* out) : Mediator("LuaTestNotes"), out_(out) {}
  std::vector<std::string> ListNotificationInterests() const override { return {"FROM_LUA"}; }
  void HandleNotification(const engine::mvc::INotification& n) override {
    std::string body;
    if (auto* v = n.BodyAs<engine::lua::LuaValue>()) body = std::to_string(v->Type());
    out_->push_back(n.Name() + "|" + body + "|" + n.Type());
  }

 private:
  // Not owned: the vector has to live as long as notifications can still arrive.
  std::vector<std::string>* out_;
};

// Covers both directions through the facade: C++ sends to a command class written in Lua, and Lua
// sends to a mediator written in C++. The timer part then passes a script function to TickUtils
// and lets time run.
TEST_F(ScriptBoundaryTest, FacadeCommandsAndTimersFromScripts) {
  Start(R"(
Main = {} function Main.Start() end
Seen = {}
Cmd = {}
function Cmd.New(cls) return setmetatable({}, { __index = cls }) end
function Cmd:Execute(n) Seen[#Seen + 1] = n.name .. '/' .. tostring(n.body) end
function Register() AppFacade.instance:RegisterMultiCommand(Cmd, { 'LUA_CMD_A', 'LUA_CMD_B' }) end
function Send() AppFacade.instance:SendNotification('FROM_LUA', { 1 }, 'kind') end
function StartTimer()
  Fired = 0
  TimerId = TickUtils.instance:SetTimeOut(0.1, function(p) Fired = Fired + 1; Param = p end, 'data')
end
)");
  std::vector<std::string> notes;
  AppFacade::instance()->RegisterMediator(std::make_shared<NoteRecorder>(&notes));
  auto fn = [&](const char* name) { luaMain->luaState->GetLuaFunction(name).Call(); };
  fn("Register");
  // The integer arrives in the script as n.body and prints as 7; the call without a body prints
  // nil. One class registered for two names handles both.
  AppFacade::instance()->SendNotification("LUA_CMD_A", 7);
  AppFacade::instance()->SendNotification("LUA_CMD_B");
  EXPECT_EQ(Global<std::string>("table.concat(Seen, ',')"), "LUA_CMD_A/7,LUA_CMD_B/nil");
  fn("Send");
  ASSERT_EQ(notes.size(), 1u);
  // A table sent from a script reaches C++ still as a Lua table, not converted to another type.
  EXPECT_EQ(notes[0], "FROM_LUA|" + std::to_string(LUA_TTABLE) + "|kind");
  luaMain->luaState->DoString("AppFacade.instance:RemoveMultiCommand({ 'LUA_CMD_A' })");
  EXPECT_FALSE(AppFacade::instance()->HasCommand("LUA_CMD_A"));

  // The component has to be on the host before the script asks for TickUtils.instance.
  TickUtils* ticks = host->AddComponent<TickUtils>();
  GameVars::tickUtils = ticks;
  fn("StartTimer");
  EXPECT_GT(Global<double>("TimerId"), 0);
  // Three times the timeout passes, so a repeating timer would have fired more than once.
  engine::Application::RunSeconds(0.3);
  EXPECT_EQ(Global<int>("Fired"), 1);
  EXPECT_EQ(Global<std::string>("Param"), "data");
}

}  // namespace

#include "engine/scene/Transform.h"

namespace {

// Calls setParent directly from C++ and uses this fixture only for its running engine. With reset
// off, the child keeps its scale of 3 and position of (1, 2, 3) and takes just the layer 5.
TEST_F(LocalGameConfigTest, SetParentKeepsOrResetsLocalValues) {
  auto* parent = engine::GameObject::Create("parent");
  parent->layer = 5;
  parent->transform()->localScale = {2, 2, 2};
  auto* child = engine::GameObject::Create("child");
  child->transform()->localScale = {3, 3, 3};
  child->transform()->localPosition = {1, 2, 3};
  LuaTools::setParent(child, parent, true, false);
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  EXPECT_EQ(child->layer, 5);
  EXPECT_FLOAT_EQ(child->transform()->localScale.x, 3);  // local kept: world size doubles
  EXPECT_FLOAT_EQ(child->transform()->localPosition.y, 2);
  auto* other = engine::GameObject::Create("other");
  other->transform()->localPosition = {4, 4, 4};
  // The defaults for both flags are true: position goes to zero, scale to one, and the parent's
  // layer is copied.
  LuaTools::setParent(other, parent);
  EXPECT_FLOAT_EQ(other->transform()->localPosition.x, 0);
  EXPECT_FLOAT_EQ(other->transform()->localScale.x, 1);
  EXPECT_EQ(other->layer, 5);
}

}  // namespace
