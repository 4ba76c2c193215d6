#include <gtest/gtest.h>

#include <map>

#include "engine/lua/Lua.h"

using namespace engine::lua;

namespace {

class MapLoader : public FileLoader {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::string> ReadFile(const std::string& name) override {
    std::string key = name.size() > 4 && name.ends_with(".lua") ? name : name + ".lua";
    auto it = files.find(key);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::string FindFileError(const std::string& name) override { return "no find luaFile " + name; }
};

struct Counter {
  int value = 0;
  std::string label = "c";
  static int created;
  static std::string motto;
  Counter() { ++created; }
  explicit Counter(int v) : value(v) { ++created; }
  int Add(int n) { return value += n; }
  int Add(int a, int b) { return value += a * b; }
  std::string Describe(const std::string& prefix) const { return prefix + std::to_string(value); }
  int Get() const { return value; }
  void Set(int v) { value = v; }
  static int Twice(int v) { return v * 2; }
};
int Counter::created = 0;
std::string Counter::motto = "go";

struct NamedNode : engine::Object {
  std::string name;
};

struct Animal {
  virtual ~Animal() = default;
  virtual std::string Sound() const { return "..."; }
  int legs = 4;
};
struct Dog : Animal {
  std::string Sound() const override { return "woof"; }
  std::string Fetch() const { return "stick"; }
};

class LuaStateTest : public ::testing::Test {
 protected:
  MapLoader loader;
  State state;
  lua_State* L = state.L();

  template <class T>
  T Eval(const std::string& expr) {
    state.DoString("__result = " + expr);
    lua_getglobal(L, "__result");
    T v = Stack<T>::Get(L, -1);
    lua_pop(L, 1);
    return v;
  }
};

TEST_F(LuaStateTest, DottedLookupFindsNestedFunctionsAndMissesQuietly) {
  state.DoString("GameHeartbeat = { Update = function(a, b) return a + b end }");
  LuaFunction f = state.GetFunction("GameHeartbeat.Update");
  ASSERT_TRUE(f.IsAlive());
  EXPECT_EQ(f.Invoke<int>(2, 3), 5);
  EXPECT_FALSE(state.GetFunction("GameHeartbeat.Missing").IsAlive());
  EXPECT_FALSE(state.GetFunction("Nope.Update").IsAlive());
  EXPECT_FALSE(state.GetFunction("GameHeartbeat").IsAlive());  // a table, not a function
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStateTest, ScriptErrorReachesNativeCallerWithMessageAndTraceback) {
  state.DoString("function Inner() error('boom') end\nfunction Outer() Inner() end", "@Main.lua");
  LuaFunction f = state.GetFunction("Outer");
  try {
    f.Call();
    FAIL() << "no exception";
  } catch (const LuaException& e) {
    EXPECT_EQ(e.message(), "Main.lua:1: boom");
    EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
    EXPECT_NE(e.traceback().find("in function 'Inner'"), std::string::npos);
    EXPECT_NE(e.traceback().find("Main.lua:2:"), std::string::npos);
    EXPECT_TRUE(dynamic_cast<const std::runtime_error*>(&e));
  }
  EXPECT_EQ(lua_gettop(L), 0);
  // A non-string error value still gives a message.
  state.DoString("function Bad() error({}) end");
  EXPECT_THROW(state.GetFunction("Bad").Call(), LuaException);
}

TEST_F(LuaStateTest, ReferencesTurnDeadWithTheirState) {
  LuaFunction f;
  LuaTable t;
  {
    State other;
    other.DoString("function F() return 1 end; T = {a = 'x'}");
    f = other.GetFunction("F");
    t = other.GetTable("T");
    EXPECT_TRUE(f.IsAlive());
    EXPECT_EQ(t.Get<std::string>("a"), "x");
  }
  EXPECT_FALSE(f.IsAlive());
  EXPECT_FALSE(t.IsAlive());
  EXPECT_THROW(f.Call(), LuaException);
}

TEST_F(LuaStateTest, MainStateIsTheNewestUndisposed) {
  EXPECT_EQ(State::main(), &state);
  auto other = std::make_unique<State>();
  EXPECT_EQ(State::main(), other.get());
  other->Dispose();
  EXPECT_EQ(State::main(), nullptr);
}

TEST_F(LuaStateTest, TablesByKeyIndexLengthAndNestedValues) {
  LuaTable t = state.NewTable();
  t.Set("name", std::string("hero"));
  t.Set(1, 10);
  t.Set(2, 20);
  EXPECT_EQ(t.Length(), 2);
  EXPECT_EQ(t.Get<int>(2), 20);
  EXPECT_EQ(t.TypeOf("name"), LUA_TSTRING);
  EXPECT_EQ(t.TypeOf("none"), LUA_TNIL);
  state.DoString("function Read(t) return t.name .. #t end");
  EXPECT_EQ(state.GetFunction("Read").Invoke<std::string>(t), "hero2");
  state.DoString("Obj = { n = 1, Show = function(self, k) self.n = self.n + k end }");
  LuaTable obj = state.GetTable("Obj");
  obj.CallMethod("Show", 4);
  obj.CallMethod("Missing", 1);  // not a function: nothing happens
  EXPECT_EQ(obj.Get<int>("n"), 5);
}

TEST_F(LuaStateTest, ByteBuffersCrossAsLuaStrings) {
  std::string bytes("a\0b\xff", 4);
  state.DoString("function Len(s) return #s, s:byte(4) end");
  EXPECT_EQ(state.GetFunction("Len").Invoke<int>(ByteBuffer(bytes)), 4);
  state.DoString("function Echo(s) return s end");
  EXPECT_EQ(state.GetFunction("Echo").Invoke<ByteBuffer>(ByteBuffer(bytes)).bytes, bytes);
}

TEST_F(LuaStateTest, NumberConversionsTruncateAndCheckRange) {
  EXPECT_EQ(Eval<int>("3.9"), 3);
  EXPECT_EQ(Eval<int>("-3.9"), -3);
  EXPECT_EQ(Eval<uint32_t>("-1"), 4294967295u);
  EXPECT_THROW(Eval<int>("1e20"), ScriptError);
  EXPECT_THROW(Eval<int>("0/0"), ScriptError);
  EXPECT_THROW(Eval<int>("'x'"), ScriptError);
}

TEST_F(LuaStateTest, FileLoaderServesDoFileRequireAndReportsMissingFiles) {
  loader.files["Main.lua"] = "require('Util.Strings') ; dofile('Other') ; MainRan = true";
  loader.files["Util/Strings.lua"] = "Strings = 'ok'";
  loader.files["Other.lua"] = "OtherRan = true";
  state.DoFile("Main.lua");
  EXPECT_EQ(Eval<std::string>("Strings"), "ok");
  EXPECT_TRUE(Eval<bool>("OtherRan and MainRan"));
  try {
    state.DoFile("Absent.lua");
    FAIL();
  } catch (const LuaException& e) {
    EXPECT_EQ(e.message(), "no find luaFile Absent.lua");
  }
  try {
    state.DoString("require('Gone')");
    FAIL();
  } catch (const LuaException& e) {
    EXPECT_NE(e.message().find("no find luaFile Gone"), std::string::npos);
  }
  // Scripts never come from the disk.
  EXPECT_THROW(state.DoString("require('io_not_a_module_on_disk')"), LuaException);
}

TEST_F(LuaStateTest, StartRunsBaseLibraryWhenPresent) {
  state.Start("QuenoLib");  // no base library: nothing happens
  EXPECT_TRUE(state.started());
  State withBase;
  loader.files["QuenoLib/Init.lua"] = "BaseLoaded = true";
  withBase.Start("QuenoLib");
  lua_getglobal(withBase.L(), "BaseLoaded");
  EXPECT_TRUE(lua_toboolean(withBase.L(), -1));
}

TEST_F(LuaStateTest, ModulesOpenPreloadAndLoadedRegistry) {
  auto open = [](lua_State* L) -> int {
    lua_newtable(L);
    lua_pushstring(L, lua_tostring(L, 1));
    lua_setfield(L, -2, "name");
    return 1;
  };
  state.OpenModule("mod.a", open);
  state.Preload("mod.b", open);
  state.OpenToLoaded("mod.c", open);
  EXPECT_EQ(Eval<std::string>("package.loaded['mod.a'].name"), "mod.a");
  EXPECT_EQ(Eval<std::string>("package.loaded['mod.b']"), "");  // not opened yet
  EXPECT_EQ(Eval<std::string>("require('mod.b').name"), "mod.b");
  EXPECT_EQ(Eval<std::string>("require('mod.c').name"), "mod.c");
}

TEST_F(LuaStateTest, ClassBinderConstructorsMethodsOverloadsPropertiesStatics) {
  Class<Counter>(state, "Game.Counter")
      .Constructor<>()
      .Constructor<int>()
      .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add))
      .Method("Add", static_cast<int (Counter::*)(int, int)>(&Counter::Add))
      .Method("Describe", &Counter::Describe)
      .Property("Value", &Counter::Get, &Counter::Set)
      .Property("Doubled", +[](const Counter& c) { return c.value * 2; })
      .Field("label", &Counter::label)
      .Field("value", &Counter::value, true)
      .StaticMethod("Twice", &Counter::Twice)
      .StaticField("motto", &Counter::motto)
      .StaticField("created", &Counter::created, true);
  Enum(state, "Game.Mode", {{"Easy", 0}, {"Hard", 2}});

  EXPECT_EQ(Eval<int>("Game.Counter(5):Add(2)"), 7);
  EXPECT_EQ(Eval<int>("Game.Counter.New(5):Add(2, 3)"), 11);
  EXPECT_EQ(Eval<std::string>("Game.Counter():Describe('v=')"), "v=0");
  EXPECT_EQ(Eval<int>("(function() local c = Game.Counter(1); c.Value = 9; return c.Value + c.Doubled end)()"), 27);
  EXPECT_EQ(Eval<std::string>("(function() local c = Game.Counter(); c.label = 'x'; return c.label end)()"), "x");
  EXPECT_THROW(state.DoString("Game.Counter().value = 3"), LuaException);
  EXPECT_THROW(state.DoString("Game.Counter().nothing = 3"), LuaException);
  EXPECT_THROW(state.DoString("Game.Counter():Add('x', 'y', 'z')"), LuaException);
  EXPECT_EQ(Eval<int>("Game.Counter.Twice(21)"), 42);
  state.DoString("Game.Counter.motto = 'run'");
  EXPECT_EQ(Counter::motto, "run");
  EXPECT_THROW(state.DoString("Game.Counter.created = 0"), LuaException);
  EXPECT_EQ(Eval<int>("Game.Mode.Hard"), 2);
  try {
    state.DoString("Game.Counter():Describe({})");
    FAIL();
  } catch (const LuaException& e) {
    EXPECT_NE(e.message().find("bad argument"), std::string::npos) << e.message();
  }
}

TEST_F(LuaStateTest, OneObjectOneUserdataAndDerivedClassesDispatch) {
  Class<Animal>(state, "Animal").Method("Sound", &Animal::Sound).Field("legs", &Animal::legs);
  Class<Dog, Animal>(state, "Dog").Method("Fetch", &Dog::Fetch);
  Dog dog;
  Animal* asAnimal = &dog;
  state.DoString("function Same(a, b) return rawequal(a, b) end; function Fetch(d) return d:Fetch() .. d:Sound() .. d.legs end");
  EXPECT_TRUE(state.GetFunction("Same").Invoke<bool>(Borrow(asAnimal), Borrow(&dog)));
  EXPECT_EQ(state.GetFunction("Fetch").Invoke<std::string>(Borrow(asAnimal)), "stickwoof4");
  EXPECT_EQ(state.objects().count(), 1);
}

TEST_F(LuaStateTest, DestroyedEngineObjectsAreDetectedAndSwept) {
  Class<NamedNode>(state, "NamedNode").Field("name", &NamedNode::name);
  auto a = std::make_unique<NamedNode>();
  auto b = std::make_unique<NamedNode>();
  a->name = "a";
  state.DoString("Held = {}; function Hold(n) Held[#Held + 1] = n end; function Name(i) return Held[i].name end");
  LuaFunction hold = state.GetFunction("Hold");
  hold.Call(a.get());
  hold.Call(b.get());
  EXPECT_EQ(state.GetFunction("Name").Invoke<std::string>(1), "a");
  a->MarkDestroyed();
  EXPECT_TRUE(state.objects().IsDestroyedAt(0));
  EXPECT_FALSE(state.objects().IsDestroyedAt(1));
  EXPECT_THROW(state.GetFunction("Name").Call(1), LuaException);
  state.objects().RemoveAt(0);
  EXPECT_EQ(state.objects().count(), 1);
  try {
    state.GetFunction("Name").Call(1);
    FAIL();
  } catch (const LuaException& e) {
    EXPECT_NE(e.message().find("destroyed"), std::string::npos) << e.message();
  }
}

TEST_F(LuaStateTest, CollectedUserdataIsReleasedByCollect) {
  Class<Counter>(state, "Counter").Constructor<int>();
  state.DoString("for i = 1, 10 do local c = Counter(i) end");
  EXPECT_EQ(state.objects().count(), 10);
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(state.objects().pendingReleases(), 10);
  EXPECT_EQ(state.objects().count(), 10);  // released only by the collect step
  state.Collect();
  EXPECT_EQ(state.objects().count(), 0);
  // A released slot is reused; a stale queued release does not free its new owner.
  Counter keep(1);
  state.DoString("function Keep(c) K = c end");
  state.GetFunction("Keep").Call(Borrow(&keep));
  EXPECT_EQ(state.objects().count(), 1);
  state.Collect();
  EXPECT_EQ(state.objects().count(), 1);
}

TEST_F(LuaStateTest, DelegatesFromLuaFunctionsAndNativeFunctionsToLua) {
  state.DoString("function Mul(a, b) return a * b end");
  lua_getglobal(L, "Mul");
  auto mul = Stack<std::function<int(int, int)>>::Get(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(mul(6, 7), 42);
  std::function<std::string(std::string)> shout = [](std::string s) { return s + "!"; };
  Stack<std::function<std::string(std::string)>>::Push(L, shout);
  lua_setglobal(L, "Shout");
  EXPECT_EQ(Eval<std::string>("Shout('hi')"), "hi!");
  std::function<void()> thrower = [] { throw std::runtime_error("native fault"); };
  Stack<std::function<void()>>::Push(L, thrower);
  lua_setglobal(L, "Throw");
  EXPECT_EQ(Eval<std::string>("select(2, pcall(Throw))"), "native fault");
}

TEST_F(LuaStateTest, ScriptTasksWaitFramesAndSeconds) {
  ScriptTasks& tasks = ScriptTasks::Register(state);
  state.DoString(R"(
    Log = {}
    coroutine.start(function(x)
      Log[#Log + 1] = 'start' .. x
      coroutine.step()
      Log[#Log + 1] = 'frame'
      coroutine.wait(0.25)
      Log[#Log + 1] = 'waited'
    end, 1)
    Stopped = coroutine.start(function() coroutine.step(); Log[#Log + 1] = 'never' end)
    coroutine.stop(Stopped)
  )");
  EXPECT_EQ(Eval<std::string>("table.concat(Log, ',')"), "start1");
  tasks.Step(0.1, 0.1);
  EXPECT_EQ(Eval<std::string>("table.concat(Log, ',')"), "start1,frame");
  tasks.Step(0.1, 0.1);
  tasks.Step(0.1, 0.1);
  EXPECT_EQ(Eval<std::string>("table.concat(Log, ',')"), "start1,frame");
  tasks.Step(0.1, 0.1);
  EXPECT_EQ(Eval<std::string>("table.concat(Log, ',')"), "start1,frame,waited");
  EXPECT_EQ(tasks.running(), 0);
  state.DoString("coroutine.start(function() coroutine.step(); error('late') end)");
  EXPECT_THROW(tasks.Step(0.1, 0.1), LuaException);
  EXPECT_THROW(state.DoString("coroutine.wait(1)"), LuaException);
}

}  // namespace
