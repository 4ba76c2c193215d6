// docs/script-api.md is what the bindings give today: the reference is written again into a
// temporary folder and compared with the committed file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/startup/LuaBindings.h"
#include "engine/lua/ClassBinder.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ScriptApiDocTest, TheCommittedReferenceIsTheOneTheBindingsGive) {
  fs::path dir = fs::temp_directory_path() / ("fc_apidoc_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  fs::path written = dir / "script-api.md";
  std::string cmd = "'" + (fs::path(CLIENT_BINARY_DIR) / "lmainapp").string() + "' --write-api '" + written.string() + "' 2> /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string fresh = Slurp(written);
  ASSERT_FALSE(fresh.empty());
  // The reference names what the scripts reach: a class with its members, an entry point, a
  // notification.
  for (const char* part : {"### GameObject", "`SetActive(value: boolean)`", "`Main.Start`", "`START_UP`", "read-only", "writable"})
    EXPECT_NE(fresh.find(part), std::string::npos) << part;
  // A task index, the entry points that are required, the notification callback's arguments,
  // parameter names where the bindings give them, and what a native callback is called with.
  for (const char* part : {"## Tasks", "| Play a sound |", "| Quit |", "| Start a battle |", "**required**",
                           "`LuaFacade.fnNotification = function(name, body, kind)",
                           "`PlaySound(url: string, callBack: function(), fnIOError: function()) -> SoundPlayer`",
                           "`ModuleParams(moduleName: string, action: number, data: any, isModel: boolean?) -> ModuleParams`",
                           "`Quit(sdkQuit: boolean)`", "`AddCallBack(callback: function(SoundData), isOnComplete: boolean)`",
                           "`Cs_Send(msgId: number, pbData: any, canShowLog: boolean)`",
                           "`AddCallBack(msgId: number, funCallBack: function(NetEventData), msgType: any)`",
                           "`AddEvent_OnClick(go: GameObject, function: function(GameObject), useDefaultSound: boolean?, soundUrl: string?)`",
                           "| Send a message and handle the answer |", "loginServers[1].loginIp", "login.LoginSubmit()"})
    EXPECT_NE(fresh.find(part), std::string::npos) << part;
  // Every file the reference points at is in the tree.
  const std::string link = "](../";
  int links = 0;
  for (size_t at = fresh.find(link); at != std::string::npos; at = fresh.find(link, at + 1)) {
    size_t end = fresh.find(')', at);
    ASSERT_NE(end, std::string::npos);
    std::string target = fresh.substr(at + link.size(), end - at - link.size());
    EXPECT_TRUE(fs::exists(fs::path(CLIENT_SOURCE_DIR) / target)) << "the reference points at " << target << ", which is not in the tree";
    ++links;
  }
  EXPECT_GT(links, 0);
  std::string committed = Slurp(fs::path(CLIENT_SOURCE_DIR) / "docs/script-api.md");
  EXPECT_TRUE(fresh == committed)
      << "docs/script-api.md is stale: write it again with `cmake --build --preset default --target script_api_doc`";
  // The same build writes the same bytes.
  fs::path again = dir / "again.md";
  cmd = "'" + (fs::path(CLIENT_BINARY_DIR) / "lmainapp").string() + "' --write-api '" + again.string() + "' 2> /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(Slurp(again) == fresh);
}

// The names a binding gives its parameters reach the reference; a count that does not match the
// parameters, or names with no method before them, is a fault of the binding, thrown at once.
struct Named {
  int Add(int a, int b) { return a + b; }
  static std::string Echo(const std::string& s) { return s; }
};
struct NamedLater : Named {};

TEST(ScriptApiDocTest, ParameterNamesOfABindingReachTheSignatureAndAMiscountIsABindingFault) {
  engine::lua::State state;
  auto& c = engine::lua::Class<Named>(state, "ParamNamed")
                .Constructor<>()
                .Method("Add", &Named::Add)
                .Params("a", "b")
                .StaticMethod("Echo", &Named::Echo)
                .Params("text")
                .data();
  EXPECT_EQ(c.methods.at("Add")->overloads.at(0)->Signature(), "(a: number, b: number) -> number");
  EXPECT_EQ(c.staticMethods.at("Echo")->overloads.at(0)->Signature(), "(text: string) -> string");
  EXPECT_EQ(c.ctor.overloads.at(0)->Signature(), "() -> ParamNamed");

  engine::lua::Class<NamedLater> again(state, "ParamNamedLater");
  EXPECT_THROW(again.Params("x"), std::logic_error);
  again.Method("Add", +[](NamedLater& n, int a, int b) { return n.Add(a, b); });
  EXPECT_THROW(again.Params("a"), std::logic_error);
  EXPECT_THROW(again.Params("a", "b", "c"), std::logic_error);
  again.Params("left", "right");
  EXPECT_EQ(again.data().methods.at("Add")->overloads.at(0)->Signature(), "(left: number, right: number) -> number");
}

// Every bound method, static function and constructor names its parameters, so that a binding
// added later without Params fails here; and a script function it takes says what it is called
// with where the binding can tell.
TEST(ScriptApiDocTest, EveryBoundFunctionWithParametersNamesThem) {
  engine::lua::State state;
  LuaBindings::Bind(state);
  std::vector<std::string> unnamed;
  int named = 0;
  auto check = [&](const std::string& where, const engine::lua::MethodSet& set) {
    for (const auto& o : set.overloads) {
      if (o->Arity() == 0) continue;
      if (static_cast<int>(o->params.size()) != o->Arity()) unnamed.push_back(where + o->Signature());
      else ++named;
    }
  };
  for (const auto& c : state.classes()) {
    check(c->name, c->ctor);
    for (const auto& [name, m] : c->methods) check(c->name + ":" + name, *m);
    for (const auto& [name, m] : c->staticMethods) check(c->name + "." + name, *m);
  }
  std::string list;
  for (const std::string& u : unnamed) list += "\n  " + u;
  EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " bound functions do not name their parameters (add .Params(...)):" << list;
  EXPECT_GT(named, 500);
}

struct Heard {};

TEST(ScriptApiDocTest, ACallbackParameterOrPropertyShowsWhatItIsCalledWith) {
  engine::lua::State state;
  engine::lua::Class<Heard>(state, "Heard");
  struct Net {
    engine::lua::LuaFunction onRead;
    void Listen(int, engine::lua::LuaFunction) {}
  };
  auto& c = engine::lua::Class<Net>(state, "CallbackNet")
                .Method("Listen", &Net::Listen)
                .Params("msgId", engine::lua::CallbackParam<void(Heard*, int)>("funCallBack"))
                .Field("onRead", &Net::onRead)
                .CallbackType<bool(std::string)>()
                .data();
  EXPECT_EQ(c.methods.at("Listen")->overloads.at(0)->Signature(), "(msgId: number, funCallBack: function(Heard, number))");
  EXPECT_EQ(c.props.at("onRead").type(), "function(string) -> boolean");
  engine::lua::Class<NamedLater> early(state, "CallbackEarly");
  EXPECT_THROW(early.CallbackType<void()>(), std::logic_error);
}

}  // namespace
