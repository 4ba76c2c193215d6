#include "app/lmainapp/ScriptApiDoc.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "core/base/NoticeConst.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/ClassBinder.h"
#include "engine/lua/LuaState.h"

namespace {

using engine::lua::ClassData;
using engine::lua::MethodSet;

// The global functions the core looks up by name and calls, with what it passes, when, and what
// a missing one costs.
struct EntryPoint {
  const char* name;
  const char* arguments;
  const char* when;
  const char* missing;
};
const char* const kSkipped = "skipped";
const EntryPoint kEntryPoints[] = {
    {"Main.Start", "isDebug: boolean", "once, after \"Main.lua\" has run: the scripts' start", "skipped: nothing starts the game"},
    {"GameHeartbeat.Update", "deltaTime: number, unscaledDeltaTime: number", "every frame after Main.Start", kSkipped},
    {"GameHeartbeat.LateUpdate", "", "every frame after Main.Start, after the updates", kSkipped},
    {"GameHeartbeat.FixedUpdate", "fixedDeltaTime: number", "every fixed step after Main.Start", kSkipped},
    {"LuaPort_CheckModuleType", "luaName: string -> number",
     "a module whose row has isLuaCode opens: the kind of its script class, 1 a window on the pop-up stack (UIWindow), "
     "2 a module shown in place in its row's container (Module), 3 a window on the top stack (UITopWindow)",
     "**required**: the module fails (\"LuaPort_CheckModuleType is not defined (module NAME)\"); 0 is an error too, and so "
     "is any other code"},
    {"AddLuaComponent", "gameObject: GameObject, luaName: string -> table",
     "a script module is made, and a template's LuaBehaviourProxy that names a Lua class wakes: make the script object, "
     "call LuaBehaviourProxy.AddLuaBehavior(gameObject, obj) and return obj; the core then sets obj.moduleIns (the "
     "native module) and calls obj's TriggerModuleAwake(), Show(data), Close(), TriggerDispose(), "
     "EnterScene(sceneId, time) and OutScene(sceneId, time) with obj as self, skipping those it lacks",
     "**required**: the module fails (\"AddLuaComponent is not defined: ...\"; \"AddLuaComponent gave no script object "
     "for NAME\" when it returns no table)"},
    {"LuaPort_GetPreLoadResPathList", "sceneId: number, mapId: number -> table", "a scene switch: more assets to load first", kSkipped},
    {"LuaPort_ShowTipConfirmUI", "type: number, title: string, text: string, costTypeID: number, checkStr: string",
     "the core shows a confirm tip", kSkipped},
    {"LuaPort_ChatTipUtilShowPopTip", "text: string", "the core shows a pop tip", kSkipped},
    {"LuaPort_ChatTipUtilShowSysTip", "text: string", "the core shows a system tip", kSkipped},
    {"LuaPort_ChatTipUtilShowSysPopTip", "text: string", "the core shows a system pop tip", kSkipped},
    {"LuaPort_Get_DBData", "name: string -> table", "native code reads a whole configuration table the scripts hold",
     "every read finds nothing (the battle reads its tables through these three)"},
    {"LuaPort_Get_DBSingleCfg", "name: string, id: number -> table", "one row of such a table", "every read finds nothing"},
    {"LuaPort_Get_DBSingleCfg_2Key", "name: string, id: number, id2: number -> table", "one row by two keys",
     "every read finds nothing"},
    {"LuaPort_GetLuaDBDataByField", "name: string, id: number, field: string -> any", "one field of a row", "every read finds nothing"},
    {"LuaPort_GetLuaDB_ItemConfig", "itemId: number, subAttr: string -> any", "an item's configuration", "every read finds nothing"},
    {"LuaPort_GetCoinCount", "-> number", "the battle asks for the player's coin count", kSkipped},
    {"LuaPort_GetPlayerValue", "key: string[, subKey: string] -> any", "a player value for a label", kSkipped},
    {"LuaPort_GetOtherObjectValue", "playerId: number, key: string -> any", "another object's value for a label", kSkipped},
    {"LuaPort_Get_UIText", "key: string -> string", "an interface text", kSkipped},
    {"LuaPort_Get_MsgTip", "key: string -> string", "a message tip text", kSkipped},
    {"LuaPort_Get_FaceText", "key: string -> string", "an emote text", kSkipped},
    {"LuaPort_GetServerTime", "-> number", "the server's time", kSkipped},
    {"LuaPort_GetSelectTargetSort", "targetType: number, addOrder: number -> number", "the battle sorts its targets", kSkipped},
    {"LuaPort_GetSearchTargetSort", "targetType: number, addOrder: number -> number", "the battle searches its targets", kSkipped},
    {"LuaPort_GetAccountId", "-> number", "an error report or an analytics event names the logged-in account", kSkipped},
    {"LuaPort_GetThinkDataDynamicProp", "-> table", "an analytics event, once logged in: its dynamic properties", kSkipped},
    {"lumora_sdk.on_sdk_callback", "data: string", "the phone platform's SDK answers", "an error line"},
};

// What the scripts do for common tasks, and where the sample game and the smallest game do it.
struct Task {
  const char* task;
  const char* how;
  std::vector<const char*> where;  // files from the tree's root
};
const Task kTasks[] = {
    {"Start, and hear notifications", "define `Main.Start`; in it set `LuaFacade.fnNotification = function(name, body, kind)`",
     {"examples/smallest/lua/Main.lua", "examples/demo/content/v1/lua/Main.lua"}},
    {"Close the loading screen", "`AppFacade.instance:SendNotification(\"updateFinish\")`; \"LOADING_UI_CLOSE_SIGN\" follows",
     {"examples/demo/content/v1/lua/Demo/Flow.lua"}},
    {"Open or close a window",
     "a row in `conf/module.txt`; `LuaPort_CheckModuleType` and `AddLuaComponent`; `AppFacade.instance:SendNotification("
     "\"HANDLE_MODULE\", ModuleParams(name, ModuleParams.act_Open, data, isModel))` (`act_Close` closes); the window "
     "object's `Show(data)`, `Close()`, `TriggerModuleAwake()`, `self.moduleIns`",
     {"examples/smallest/lua/Main.lua", "examples/smallest/conf/module.txt", "examples/demo/content/v1/lua/Demo/Classes.lua",
      "examples/demo/content/v1/lua/Demo/DemoWindow.lua"}},
    {"Send a notification", "`AppFacade.instance:SendNotification(name, body)` reaches the core's commands and mediators; "
     "`LuaFacade.SendNotification(name, body, kind)` only the scripts' callback", {"examples/demo/content/v1/lua/Demo/Flow.lua"}},
    {"Play a sound", "a bundle `Sound/Effect/NAME.tavno3d` holding one `.wav`; "
     "`SoundManager.ins:PlaySound(UrlManager.GetEffectSoundUrl(NAME), onEnd, onError)`; by sound id "
     "`SoundHelps.ins:PlayUIEffectSound(id)` (the row's `sound` in the scripts' `soundCfg`)",
     {"examples/smallest/lua/Main.lua", "examples/demo/content/v1/lua/Demo/Battle.lua"}},
    {"Log in to the game server", "`GameNetWork.GetInstance(GameNetWork.NormalKey)`, its `funcOnConnect`, `Cs_Send`; the "
     "address from `GameVars.updateAssetHelp.currVersion.loginServers`", {"examples/demo/content/v1/lua/Demo/Login.lua"}},
    {"Send a message and handle the answer",
     "`local m = login.LoginSubmit()`, its fields by their schema names (`m.userName = \"me\"`); "
     "`net:Cs_Send(1001, m, true)`; `net:AddCallBack(1002, function(e) local ret = e.data.data end, "
     "\"login.LoginSubmitRet\")`: see [Messages to the game server](#messages-to-the-game-server)",
     {"examples/demo/content/v1/lua/Demo/Login.lua", "examples/demo/server/GameServer.cpp"}},
    {"Start a battle", "the battle tables through `LuaPort_Get_DBSingleCfg`, `LuaPort_Get_DBSingleCfg_2Key` and "
     "`LuaPort_Get_DBData`; `BattleFieldCSData.ins:OnFightStart()` and its `raidType`, `stageId`, `waveIndex`; "
     "`BattleFieldRecord.ins:OnFightStart()`; \"HANDLE_MODULE\" for \"BattleFieldUI\"; then `BattleFieldManager.ins`: "
     "`InitHeroPool`, `OnSelectHero`, `SetFightSpeed`; \"BATTLE_FIELD_GAME_END\" ends it",
     {"examples/demo/content/v1/lua/Demo/Battle.lua", "examples/demo/content/v1/lua/Demo/Tables.lua",
      "examples/demo/content/v1/conf/module.txt"}},
    {"Quit", "`PluginsBridge.BridgeControl.Instance:Quit(sdkQuit)`: true through the phone platform's SDK and its exit "
     "dialog, false at once; this host has no bridge and ends the application either way (exit 0)",
     {"examples/smallest/lua/Main.lua", "examples/demo/content/v1/lua/Demo/Flow.lua"}},
};

// Notifications the core sends to the scripts' callback, with their body.
struct Sent {
  const char* name;
  const char* body;
};
const Sent kSent[] = {
    {"START_UP", "none: the first, after Main.Start, once the start-up's modules are made"},
    {"WINDOW_OPEN_OR_CLOSE_START", "the request's ModuleParams (`body.moduleName`, `body:ToString()`)"},
    {"WINDOW_OPEN_OR_CLOSE_FINISH", "the same ModuleParams: exactly one for each START"},
    {"UI_WINDOW_SHOW", "the UIWindow shown"},
    {"LOADING_UI_CLOSE_SIGN", "true: the loading screen closed"},
    {"ON_BUTTON_CLICK", "the clicked object's name"},
    {"SCENE_CHANGE", "the scene id"},
    {"BATTLE_FIELD_GAME_END", "isWin: boolean"},
    {"BATTLE_FIELD_WAVE_START", "the wave index"},
};

// The link target a Markdown viewer gives a heading.
std::string Anchor(const std::string& heading) {
  std::string a;
  for (char ch : heading)
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-') a += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return a;
}

std::string Code(const std::string& s) { return "`" + s + "`"; }

// Table cells: a | would split the cell.
std::string Cell(std::string s) {
  std::string out;
  for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

std::string Signatures(const MethodSet& m) {
  std::vector<std::string> sigs;
  for (const auto& o : m.overloads) sigs.push_back(o->Signature());
  std::string out;
  for (size_t i = 0; i < sigs.size(); ++i) out += (i ? "<br>" : "") + Code(m.name + (sigs[i].empty() ? "(...)" : sigs[i]));
  return out;
}

void Class(std::ostringstream& md, const ClassData& c) {
  md << "### " << c.name << "\n\n";
  if (c.base) md << "Derives from [" << c.base->name << "](#" << Anchor(c.base->name) << "): its members are reachable too.\n\n";
  if (c.name == "NoticeConst") {
    md << "Every notification name as a read-only static string: see [Notifications](#notifications).\n\n";
    return;
  }
  bool any = false;
  auto table = [&](const char* title, const char* second) {
    md << "| " << title << " | " << second << " |\n|---|---|\n";
    any = true;
  };
  if (!c.ctor.overloads.empty()) {
    table("Constructor", "Also");
    for (const auto& o : c.ctor.overloads) md << "| " << Code(c.name + o->Signature()) << " | `" << c.name << ".New` too |\n";
    md << "\n";
  }
  if (!c.staticMethods.empty()) {
    std::vector<const MethodSet*> ms;
    for (const auto& [name, m] : c.staticMethods)
      if (name != "New" || c.ctor.overloads.empty()) ms.push_back(m.get());
    if (!ms.empty()) {
      table("Static function", "Called as");
      for (const MethodSet* m : ms) md << "| " << Cell(Signatures(*m)) << " | `" << c.name << "." << m->name << "` |\n";
      md << "\n";
    }
  }
  if (!c.statics.empty()) {
    table("Static property", "Access");
    for (const auto& [name, p] : c.statics)
      md << "| " << Code(name) << (p.type ? ": " + Cell(p.type()) : std::string()) << " | " << (p.set ? "writable" : "read-only") << " |\n";
    md << "\n";
  }
  if (!c.methods.empty()) {
    table("Method", "Called as");
    for (const auto& [name, m] : c.methods) md << "| " << Cell(Signatures(*m)) << " | `obj:" << name << "` |\n";
    md << "\n";
  }
  if (!c.props.empty()) {
    table("Property", "Access");
    for (const auto& [name, p] : c.props)
      md << "| " << Code(name) << (p.type ? ": " + Cell(p.type()) : std::string()) << " | " << (p.set ? "writable" : "read-only") << " |\n";
    md << "\n";
  }
  if (!any) md << "No members of its own.\n\n";
}

std::set<std::string> GlobalNames(lua_State* L) {
  std::set<std::string> names;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING) names.insert(lua_tostring(L, -1));
  }
  return names;
}

// The keys of the table at the top of the stack with their Lua types, sorted.
std::vector<std::pair<std::string, std::string>> Members(lua_State* L) {
  std::vector<std::pair<std::string, std::string>> out;
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) out.emplace_back(lua_tostring(L, -2), luaL_typename(L, -1));
    lua_pop(L, 1);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::string ScriptApiDoc::Markdown() {
  engine::lua::State state;
  lua_State* L = state.L();
  std::set<std::string> before = GlobalNames(L);
  LuaBindings::Bind(state);

  std::vector<const ClassData*> classes;
  std::set<std::string> classRoots;
  for (const auto& c : state.classes()) {
    classes.push_back(c.get());
    classRoots.insert(c->name.substr(0, c->name.find('.')));
  }
  std::sort(classes.begin(), classes.end(), [](const ClassData* a, const ClassData* b) { return a->name < b->name; });

  std::ostringstream md;
  md << "# Script API\n\n"
        "What the Lua scripts can reach of the native core. Generated from the bindings by\n"
        "`build/lmainapp --write-api docs/script-api.md`; do not edit by hand (a test fails when this\n"
        "file differs from what the bindings give).\n\n"
        "Types are the binding layer's: `number`, `string`, `boolean`, `function`, `table`, a class\n"
        "name, `any` where the layer cannot tell; `T?` may be nil. A method is called `obj:Name(...)`,\n"
        "a static function `Class.Name(...)`; writing a read-only property is a script error, and so\n"
        "is using an object whose native side is gone. Overloads are listed one a line, each parameter\n"
        "with its name (`PlaySound(url: string, ...)`). A bad argument names the function and counts as\n"
        "Lua does: \"bad argument #2 to 'ModuleParams' (number expected, got string)\", a method's first\n"
        "argument after self being #1 (\"calling 'SetActive' on bad self (...)\" for a bad self).\n\n"
        "Besides these, the Lua host opens the modules \"pb\", \"protobuf_c\", \"struct\", \"lpeg\",\n"
        "\"socket.core\", \"cjson\" and \"bits\", and `print` writes an info line to the host's log.\n"
        "Schema messages reach the scripts as one generic class named by the message's full schema\n"
        "name (\"login.LoginSubmitRet\"), its fields by their schema names; it is bound on first use\n"
        "and not listed here (net/schema/ holds the messages).\n\n";

  md << "## Tasks\n\n"
        "Where to start for common tasks, and the scripts of the sample game (`examples/demo`) and the smallest\n"
        "game (`examples/smallest`, in the README) that do them.\n\n"
        "| Task | How | Where |\n|---|---|---|\n";
  for (const Task& t : kTasks) {
    md << "| " << t.task << " | " << Cell(t.how) << " | ";
    for (size_t i = 0; i < t.where.size(); ++i) md << (i ? ", " : "") << "[" << t.where[i] << "](../" << t.where[i] << ")";
    md << " |\n";
  }
  md << "\n";

  md << "## Entry points the core calls\n\n"
        "Global functions the scripts define and the core calls by name. The two marked required end in an\n"
        "error when the core needs them and they are missing; every other one is skipped (or its value taken\n"
        "as none). Besides these the scripts must send \"updateFinish\" (`NoticeConst.UPDATE_FINISH`) once they\n"
        "are ready: it closes the loading screen, and until then the start-up is not over (the host's\n"
        "`--stall` time counts).\n\n"
        "| Function | Arguments | When | When missing |\n|---|---|---|---|\n";
  for (const EntryPoint& e : kEntryPoints)
    md << "| " << Code(e.name) << " | " << Cell(e.arguments) << " | " << Cell(e.when) << " | " << e.missing << " |\n";
  md << "\n";

  md << "## The notification callback\n\n"
        "`LuaFacade.fnNotification = function(name, body, kind) ... end`, set by the scripts (in `Main.Start`):\n"
        "the one function that hears the notifications the core sends to the scripts. `name` is the\n"
        "notification's name (below), `body` its body as the sender gave it (a class object, a number, a\n"
        "string, a boolean or a table; nil when there is none), `kind` its type text (nil when there is none).\n"
        "Until it is set, those notifications are dropped. Some the core sends:\n\n"
        "| Name | Body |\n|---|---|\n";
  for (const Sent& n : kSent) md << "| " << Code(n.name) << " | " << Cell(n.body) << " |\n";
  md << "\n"
        "A callback the bindings take shows in its type what it is called with: `function(SoundData)` gets a\n"
        "SoundData, `function()` nothing, `function(table, boolean)` the script object (self) and a boolean;\n"
        "a bare `function` is a script function the core only keeps for the scripts (PlayerBaseData's\n"
        "`_func` fields).\n\n";

  md << "## Messages to the game server\n\n"
        "**The address.** `GameVars.updateAssetHelp.currVersion` is the app record the packer wrote\n"
        "(`com.orbix.proto.AppVersion`; `assetpack --login-server ID,NAME,HOST,PORT` fills its servers), read\n"
        "like any message: `version`, `appVersion`, `resVersion`, `forceUpdateKey`, `remoteResUrl`,\n"
        "`remoteResRealIP`, `intranetResUrl`, `packageUrl`, `updateNote`, and the lists `loginServers` and\n"
        "`testServers` of `com.orbix.proto.AppLoginServerInfo` (`loginIp`, `loginPort`, `serverName`, `serverId`,\n"
        "`version`, `forceUpdateKey`). `currVersion.loginServers[1].loginIp` and `.loginPort` name the first\n"
        "game server (`loginServers.Count` of them; a list counts from 1): its address is\n"
        "`\"ws://\" .. loginIp .. \":\" .. loginPort .. \"/\"`.\n\n"
        "**The connection.** `local net = GameNetWork.GetInstance(GameNetWork.NormalKey)`; set\n"
        "`net.funcOnConnect` (and `funcOnConnectFailed`, `funcOnIOError`, `funcOnClose`), then\n"
        "`net:Connect(address)`; send once `funcOnConnect` has run.\n\n"
        "**A message.** Every schema message (net/schema/, one `.proto` a package) is a class named by its\n"
        "full schema name: `local m = login.LoginSubmit()` (or `login.LoginSubmit.New()`) makes one, its\n"
        "fields are read and written by their schema names (`m.userName = \"me\"`), a list field has\n"
        "`Count`, `[i]` from 1, `:Add(value)` and `:Clear()`. `net:Cs_Send(msgId, m, canShowLog)` sends it\n"
        "(`pbData` is the message).\n\n"
        "**The message ids** are not in the schema: each frame carries a 16-bit id that the scripts and the\n"
        "game server agree on, and the scripts keep their own table of them (the sample game's\n"
        "`LOGIN_SUBMIT = 1001` and `LOGIN_SUBMIT_RET = 1002` in Demo/Login.lua, as its server's\n"
        "examples/demo/server/GameServer.cpp). The core's `NetConst` (net/NetConst.h) names a few ids for\n"
        "its logs only.\n\n"
        "**The answer.** `net:AddCallBack(msgId, function(e) ... end, msgType)` decodes the frames of that id\n"
        "into `msgType` (its full schema name, its class table or a message of it) and calls the function\n"
        "with a `NetEventData` `e`: `e.eventType` is the id, `e.data.data` the decoded message (read it in\n"
        "the call: the record is reused for the next frame). `AddCallBack(msgId, fn, self, msgType)` calls\n"
        "`fn(self, e)`; `RemoveCallBack` takes the same function (and self). A script that decodes a\n"
        "frame itself (with \"pb\") registers its id with `ProtoMsgManager.RegisterLuaMsg(msgId)` and\n"
        "gets `net.funcOnReadData(msgId, bytes)`.\n\n";

  md << "## Configuration tables\n\n"
        "The `conf/*.txt` files that `assetpack --conf` packs into \"Conf/data.txt\" are the core's own tables\n"
        "(`module.txt`: the windows \"HANDLE_MODULE\" opens; the scene and emote tables): native code reads\n"
        "them and the scripts do not. The scripts keep their own tables in Lua (the sample game's `DB` in\n"
        "Demo/Tables.lua) and hand rows to the core when it asks, through `LuaPort_Get_DBData`,\n"
        "`LuaPort_Get_DBSingleCfg` and `LuaPort_Get_DBSingleCfg_2Key` (see the entry points above).\n\n";

  md << "## Notifications\n\n"
        "Names of `NoticeConst` (a static of the class table, `NoticeConst.START_UP`); the facade\n"
        "delivers them to the scripts through `LuaFacade`.\n\n"
        "| Name | Value |\n|---|---|\n";
  std::vector<std::pair<std::string, std::string>> notices;
  for (const auto& [name, value] : NoticeConst::All()) notices.emplace_back(std::string(name), std::string(value));
  std::sort(notices.begin(), notices.end());
  for (const auto& [name, value] : notices) md << "| " << Code(name) << " | \"" << Cell(value) << "\" |\n";
  md << "\n";

  md << "## Classes\n\n";
  for (const ClassData* c : classes) md << "- [" << c->name << "](#" << Anchor(c->name) << ")\n";
  md << "\n";
  for (const ClassData* c : classes) Class(md, *c);

  // Globals the bindings add that are not class tables: functions and tables of functions.
  std::vector<std::string> others;
  for (const std::string& name : GlobalNames(L))
    if (!before.count(name) && !classRoots.count(name)) others.push_back(name);
  if (!others.empty()) {
    md << "## Other globals\n\nTables and functions the bindings add besides the classes (the schema's namespaces, empty\n"
          "until a message is first used, are left out).\n\n| Name | Type | Members |\n|---|---|---|\n";
    for (const std::string& name : others) {
      lua_getglobal(L, name.c_str());
      std::string type = luaL_typename(L, -1);
      std::string members;
      if (lua_istable(L, -1))
        for (const auto& [key, t] : Members(L)) members += (members.empty() ? "" : ", ") + Code(key) + " (" + t + ")";
      bool table = lua_istable(L, -1);
      lua_pop(L, 1);
      if (table && members.empty()) continue;  // a schema namespace, filled on first use
      md << "| " << Code(name) << " | " << type << " | " << members << " |\n";
    }
    md << "\n";
  }
  return md.str();
}

bool ScriptApiDoc::WriteFile(const std::string& path, std::string& why) {
  std::string text = Markdown();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
  int err = errno;
  if (std::fclose(out) != 0 && written) {
    written = false;
    err = errno;
  }
  if (!written) {
    why = "cannot write " + path + ": " + std::strerror(err);
    return false;
  }
  return true;
}
