#include "app/lmainapp/ScriptApiDoc.h"

#include <algorithm>
#include <cctype>
#include <fstream>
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

// The global functions the core looks up by name and calls, with what it passes and when.
struct EntryPoint {
  const char* name;
  const char* arguments;
  const char* when;
};
const EntryPoint kEntryPoints[] = {
    {"Main.Start", "isDebug: boolean", "once, after \"Main.lua\" has run: the scripts' start"},
    {"GameHeartbeat.Update", "deltaTime: number, unscaledDeltaTime: number", "every frame after Main.Start"},
    {"GameHeartbeat.LateUpdate", "", "every frame after Main.Start, after the updates"},
    {"GameHeartbeat.FixedUpdate", "fixedDeltaTime: number", "every fixed step after Main.Start"},
    {"AddLuaComponent", "gameObject, scriptName", "a module or window asks for its script component"},
    {"LuaPort_CheckModuleType", "moduleName", "a module opens: which kind of module it is"},
    {"LuaPort_GetPreLoadResPathList", "sceneName", "a scene switch: the assets to load first"},
    {"LuaPort_ShowTipConfirmUI", "the confirm tip's fields", "the core shows a confirm tip"},
    {"LuaPort_ChatTipUtilShowPopTip", "text", "the core shows a pop tip"},
    {"LuaPort_ChatTipUtilShowSysTip", "text", "the core shows a system tip"},
    {"LuaPort_ChatTipUtilShowSysPopTip", "text", "the core shows a system pop tip"},
    {"LuaPort_GetCoinCount", "hero", "the battle asks for a hero's coin count"},
    {"LuaPort_GetLuaDBDataByField", "table, id, field", "a configuration value by id"},
    {"LuaPort_Get_DBData", "table", "a configuration table"},
    {"LuaPort_Get_DBSingleCfg", "table, key", "one configuration row"},
    {"LuaPort_Get_DBSingleCfg_2Key", "table, key1, key2", "one configuration row by two keys"},
    {"LuaPort_GetPlayerValue", "keys", "player values for a label"},
    {"LuaPort_GetOtherObjectValue", "keys", "another object's values for a label"},
    {"LuaPort_Get_UIText", "key", "an interface text"},
    {"LuaPort_Get_MsgTip", "key", "a message tip text"},
    {"LuaPort_Get_FaceText", "key", "an emote text"},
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
        "is using an object whose native side is gone. Overloads are listed one a line.\n\n"
        "Besides these, the Lua host opens the modules \"pb\", \"protobuf_c\", \"struct\", \"lpeg\",\n"
        "\"socket.core\", \"cjson\" and \"bits\", and `print` writes an info line to the host's log.\n"
        "Schema messages reach the scripts as one generic class named by the message's full schema\n"
        "name (\"login.LoginSubmitRet\"), its fields by their schema names; it is bound on first use\n"
        "and not listed here (net/schema/ holds the messages).\n\n";

  md << "## Entry points the core calls\n\n"
        "Global functions the scripts define and the core calls by name (a missing one is skipped).\n\n"
        "| Function | Arguments | When |\n|---|---|---|\n";
  for (const EntryPoint& e : kEntryPoints) md << "| " << Code(e.name) << " | " << e.arguments << " | " << e.when << " |\n";
  md << "\n";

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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    why = "cannot write " + path;
    return false;
  }
  out << text;
  out.close();
  if (!out) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}
