// Ownership at the script boundary: one userdata per object and class hierarchy, members that
// share their owner's address, owning pushes, native callables bound to an object, foreign
// userdata, protected table access and references dropped off the main thread.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <thread>

#include "engine/lua/Lua.h"
#include "engine/lua/Multicast.h"

using namespace engine::lua;

namespace {

struct Inner {
  int x = 7;
};
// A value struct whose first field shares its address.
struct Outer {
  Inner inner;
  int y = 2;
};

struct Base {
  int a = 1;
  int A() const { return a; }
};
struct Tag {
  int t = 0;
};
// Base sits after Tag: a Base* to it is not the object's address.
struct Mixed : Tag, Base {
  int m = 3;
  int M() const { return m; }
};

struct Node : engine::Object {
  Inner pos;
};

struct Box {
  int v = 0;
  int Get() const { return v; }
};

// A plain record a holder keeps, and a service with a life of its own the holder replaces.
struct Record {
  int star = 1;
  void SetStar(int s) { star = s; }
};
struct Service : Lifetime {
  int count = 3;
};
// An engine object handing out what it owns by pointer.
struct Holder : engine::Object {
  std::map<int, Record> pool;
  std::unique_ptr<Record> heapRecord = std::make_unique<Record>();
  std::unique_ptr<Service> service = std::make_unique<Service>();
  Record* InitPool(int id) { return &pool[id]; }
};
// A shared holder reached through its shared_ptr.
struct SharedHolder {
  Record record;
  Record* Get() { return &record; }
};

class ObjectOwnershipTest : public ::testing::Test {
 protected:
  State state;
  lua_State* L = state.L();

  void Collect() {
    lua_gc(L, LUA_GCCOLLECT, 0);
    state.Collect();
    lua_gc(L, LUA_GCCOLLECT, 0);
    state.Collect();
  }
  std::string ErrorOf(const std::string& chunk) {
    try {
      state.DoString(chunk);
    } catch (const LuaException& e) {
      return e.message();
    }
    return "";
  }
};

TEST_F(ObjectOwnershipTest, AnObjectPushedAsItsBaseAndAsItselfIsOneUserdata) {
  Class<Base>(state, "Base").Method("A", &Base::A);
  Class<Mixed, Base>(state, "Mixed").Method("M", &Mixed::M);
  Mixed mixed;
  Base* asBase = &mixed;
  ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&mixed));
  state.DoString(R"(
    Seen = {}
    function Add(o) Seen[o] = (Seen[o] or 0) + 1 end
    function Count() local n = 0 for _ in pairs(Seen) do n = n + 1 end return n end
    function Same(a, b) return rawequal(a, b) end
  )");
  state.GetFunction("Add").Call(Borrow(asBase));
  state.GetFunction("Add").Call(Borrow(&mixed));
  EXPECT_EQ(state.GetFunction("Count").Invoke<int>(), 1);
  EXPECT_TRUE(state.GetFunction("Same").Invoke<bool>(Borrow(asBase), Borrow(&mixed)));
  EXPECT_EQ(state.objects().count(), 1);
  // First met as its base, then as itself: the one userdata now has the derived methods.
  state.DoString("function Both(o) return o:A() * 10 + o:M() end");
  EXPECT_EQ(state.GetFunction("Both").Invoke<int>(Borrow(&mixed)), 13);
}

TEST_F(ObjectOwnershipTest, AMemberAtItsOwnersAddressGetsItsOwnUserdataAndKeepsTheOwnerAlive) {
  Class<Inner>(state, "Inner").Field("x", &Inner::x);
  Class<Outer>(state, "Outer")
      .Constructor<>()
      .Field("y", &Outer::y)
      .Property("inner", +[](Outer& o) -> Inner& { return o.inner; });
  state.DoString(R"(
    local o = Outer()
    local i = o.inner
    assert(rawequal(i, o.inner), "one userdata for the member")
    assert(not rawequal(i, o), "the member is not its owner")
    assert(o.y == 2, "the owner is still valid")
    Held = i
  )");
  Collect();  // the owner's userdata is gone; the member keeps the owner alive
  state.DoString("Held.x = Held.x + 1; assert(Held.x == 8)");
  state.DoString("Held = nil");
  Collect();
  EXPECT_EQ(state.objects().count(), 0);
}

TEST_F(ObjectOwnershipTest, AMemberOfAnEngineObjectTurnsInvalidWithIt) {
  Class<Inner>(state, "Inner").Field("x", &Inner::x);
  Class<Node>(state, "Node").Property("pos", +[](Node& n) -> Inner& { return n.pos; });
  auto node = std::make_unique<Node>();
  state.DoString("function Keep(n) Pos = n.pos end");
  state.GetFunction("Keep").Call(node.get());
  EXPECT_EQ(ErrorOf("assert(Pos.x == 7)"), "");
  node.reset();
  EXPECT_NE(ErrorOf("return Pos.x").find("destroyed"), std::string::npos);
}

TEST_F(ObjectOwnershipTest, AnOwningPushOfAnObjectHeldWithoutOwnershipTakesOwnership) {
  Class<Box>(state, "Box").Method("Get", &Box::Get);
  auto box = std::make_shared<Box>();
  box->v = 5;
  state.DoString("function Keep(b) Kept = b end");
  state.GetFunction("Keep").Call(Borrow(box.get()));  // the scripts hold it without owning it
  state.GetFunction("Keep").Call(box);        // now they own a share
  std::weak_ptr<Box> weak = box;
  box.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(ErrorOf("assert(Kept:Get() == 5)"), "");
  state.DoString("Kept = nil");
  Collect();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ObjectOwnershipTest, ANativeCallableBoundToAnObjectIsAScriptErrorOnceTheObjectIsGone) {
  Class<Node>(state, "Node");
  Class<Box>(state, "Box");
  auto node = std::make_unique<Node>();
  node->pos.x = 4;
  auto box = std::make_shared<Box>();
  box->v = 6;
  Stack<std::function<int(int)>>::Push(L, BindWeak(node.get(), [](Node& n, int k) { return n.pos.x * k; }));
  lua_setglobal(L, "FromNode");
  Stack<std::function<int()>>::Push(L, BindWeak(box, [](Box& b) { return b.v; }));
  lua_setglobal(L, "FromBox");
  EXPECT_EQ(ErrorOf("assert(FromNode(2) == 8 and FromBox() == 6)"), "");
  node.reset();
  box.reset();
  EXPECT_NE(ErrorOf("FromNode(2)").find("the Node object has been destroyed"), std::string::npos);
  EXPECT_NE(ErrorOf("FromBox()").find("the Box object has been destroyed"), std::string::npos);
}

TEST_F(ObjectOwnershipTest, TheCoroutineFunctionsFailOnceTheirRunnerIsGone) {
  ScriptTasks::Register(state);
  state.SetTasks(nullptr);
  EXPECT_NE(ErrorOf("coroutine.start(function() end)").find("no task runner"), std::string::npos);
}

// A userdata of another module with the size of an object userdata and the index and generation
// of a live entry.
int MakeForeign(lua_State* L) {
  auto* p = static_cast<ObjectUserdata*>(lua_newuserdata(L, sizeof(ObjectUserdata)));
  p->index = 0;
  p->gen = 1;
  lua_newtable(L);
  lua_setmetatable(L, -2);
  return 1;
}

TEST_F(ObjectOwnershipTest, AUserdataIsOursByItsMetatableNotItsSize) {
  Class<Box>(state, "Box").StaticMethod("Peek", +[](Box* b) { return b ? b->v : -1; });
  Box box;
  box.v = 9;
  lua_register(L, "MakeForeign", MakeForeign);
  state.DoString("function Keep(b) Kept = b end");
  state.GetFunction("Keep").Call(Borrow(&box));
  EXPECT_EQ(ErrorOf("assert(Box.Peek(Kept) == 9)"), "");
  std::string error = ErrorOf("Box.Peek(MakeForeign())");
  EXPECT_NE(error.find("bad argument #1 to 'Box.Peek' (Box expected"), std::string::npos) << error;
}

TEST_F(ObjectOwnershipTest, ARaisingIndexIsAScriptErrorForTheNativeCaller) {
  state.DoString(R"(
    Strict = setmetatable({ n = 0 }, { __index = function(_, k) error("no member " .. k) end })
    Lazy = setmetatable({ n = 0 }, { __index = { Bump = function(self, k) self.n = self.n + k end } })
  )");
  LuaTable strict = state.GetTable("Strict");
  try {
    strict.CallMethod("Show", 1);
    FAIL() << "no exception";
  } catch (const LuaException& e) {
    EXPECT_NE(e.message().find("no member Show"), std::string::npos) << e.message();
  }
  EXPECT_EQ(lua_gettop(L), 0);
  LuaTable lazy = state.GetTable("Lazy");
  lazy.CallMethod("Bump", 3);  // a method found through __index
  EXPECT_EQ(lazy.Get<int>("n"), 3);
}

TEST_F(ObjectOwnershipTest, AReferenceDroppedOffTheMainThreadIsReleasedOnIt) {
  // Two functions only the native side holds, watched through a weak table.
  state.DoString(R"(
    Watch = setmetatable({}, { __mode = "v" })
    F = function() return 1 end
    G = function() return 2 end
    Watch.f, Watch.g = F, G
  )");
  LuaFunction f = state.GetFunction("F");
  lua_getglobal(L, "G");
  auto callback = Stack<std::function<int()>>::Get(L, -1);  // as a transfer would hold it
  lua_pop(L, 1);
  state.DoString("F, G = nil, nil");
  auto alive = [&](const char* name) {
    Collect();
    return state.GetTable("Watch").TypeOf(name) == LUA_TFUNCTION;
  };
  ASSERT_TRUE(alive("f") && alive("g"));

  std::thread worker([f = std::move(f), callback = std::move(callback)]() mutable {
    f = LuaFunction();
    callback = nullptr;
  });
  worker.join();
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(state.GetTable("Watch").TypeOf("f"), LUA_TFUNCTION) << "released off the main thread";
  EXPECT_EQ(state.GetTable("Watch").TypeOf("g"), LUA_TFUNCTION) << "released off the main thread";
  EXPECT_FALSE(alive("f"));  // the state's collect step released them
  EXPECT_FALSE(alive("g"));

  // After the state is gone a late drop off the main thread does nothing.
  state.DoString("function Late() end");
  LuaFunction late = state.GetFunction("Late");
  state.Dispose();
  std::thread([late = std::move(late)]() mutable { late = LuaFunction(); }).join();
}

// What a script keeps of an object's pointers, records and services, and what is left of it
// after the owner replaced or lost them: a script error naming the class, never freed memory.
TEST_F(ObjectOwnershipTest, KeptPointersCarryTheirOwnersLifetime) {
  Class<Record>(state, "Record").Field("star", &Record::star).Method("SetStar", &Record::SetStar);
  Class<Service>(state, "Service").Field("count", &Service::count);
  Class<Holder>(state, "Holder")
      .Method("InitPool", &Holder::InitPool)
      .Property("heapRecord", +[](Holder& h) { return h.heapRecord.get(); })
      .Property("service", +[](Holder& h) { return h.service.get(); });
  Class<SharedHolder>(state, "SharedHolder").Method("Get", &SharedHolder::Get);
  auto holder = std::make_unique<Holder>();
  auto shared = std::make_shared<SharedHolder>();
  std::weak_ptr<SharedHolder> sharedWeak = shared;
  state.DoString("function Keep(h, s) Kept = { pool = h:InitPool(11), heap = h.heapRecord, service = h.service, "
                 "shared = s:Get() } end");
  state.GetFunction("Keep").Call(holder.get(), shared);
  shared.reset();
  Collect();
  ASSERT_FALSE(sharedWeak.expired()) << "a record reached through a shared holder keeps it";
  EXPECT_EQ(ErrorOf("Kept.pool:SetStar(3); Kept.shared:SetStar(4); assert(Kept.heap.star == 1 and Kept.service.count == 3)"), "");
  EXPECT_EQ(holder->pool[11].star, 3);

  // The holder replaces its service while it lives: the kept one is gone, the new one is reached.
  holder->service = std::make_unique<Service>();
  holder->service->count = 5;
  EXPECT_NE(ErrorOf("return Kept.service.count").find("the Service object has been destroyed"), std::string::npos);
  EXPECT_EQ(ErrorOf("function Fresh(h) assert(h.service.count == 5) end"), "");
  state.GetFunction("Fresh").Call(holder.get());

  holder->MarkDestroyed();
  holder.reset();
  struct Row {
    const char* chunk;
    const char* error;
  };
  for (const Row& row : {Row{"Kept.pool:SetStar(3)", "the Record object has been destroyed"},
                         Row{"return Kept.heap.star", "the Record object has been destroyed"},
                         Row{"Kept.heap.star = 2", "the Record object has been destroyed"},
                         Row{"assert(Kept.shared.star == 4)", ""}}) {
    std::string error = ErrorOf(row.chunk);
    if (*row.error) EXPECT_NE(error.find(row.error), std::string::npos) << row.chunk << ": " << error;
    else EXPECT_EQ(error, "") << row.chunk;
  }
  state.DoString("Kept = nil");
  Collect();
  EXPECT_TRUE(sharedWeak.expired());
}

struct Panel : engine::Object {
  int clicks = 0;
};

// A list's native entries carry their owner: a list a script kept calls nothing dead.
TEST_F(ObjectOwnershipTest, ACallbackListSkipsAndPrunesTheEntriesOfDeadOwners) {
  using List = engine::Multicast<int>;
  auto panel = std::make_unique<Panel>();
  auto shared = std::make_shared<int>(0);
  List list;
  Panel* p = panel.get();
  list.Add(panel.get(), [p](int n) { p->clicks += n; });
  list.Add(shared, [raw = shared.get()](int n) { *raw += n; });
  list.Add([](int) {});  // owns what it calls
  Stack<List>::Push(L, list);
  lua_setglobal(L, "Kept");
  state.DoString("Kept(2)");
  EXPECT_EQ(panel->clicks, 2);
  EXPECT_EQ(*shared, 2);

  panel->MarkDestroyed();
  panel.reset();
  std::weak_ptr<int> weak = shared;
  shared.reset();
  EXPECT_EQ(ErrorOf("Kept(5)"), "");  // both owners gone: their entries are skipped
  list(1);
  EXPECT_EQ(list.size(), 1u) << "called: the dead entries are pruned";

  List onlyDead;
  auto other = std::make_unique<Panel>();
  onlyDead.Add(other.get(), [](int) {});
  other->MarkDestroyed();
  Stack<List>::Push(L, onlyDead);
  EXPECT_TRUE(lua_isnil(L, -1)) << "handed to a script: nothing left";
  lua_pop(L, 1);
  EXPECT_TRUE(onlyDead.empty());
}

// A wait the runner refuses ends its task; a task raising in a step does not drop the others.
TEST_F(ObjectOwnershipTest, ScriptTasksSurviveRefusedWaitsAndRaisingNeighbours) {
  int scheduled = 0;
  std::vector<std::function<void()>> due;
  ScriptTasks& tasks = ScriptTasks::Register(state, [&](const ScriptWait& wait, std::function<void()> resume) {
    if (wait.kind == ScriptWait::Kind::Frames && wait.amount > static_cast<double>(INT_MAX))
      throw ScriptError("coroutine.step: out of range");
    ++scheduled;
    due.push_back(std::move(resume));
  });
  state.DoString("Watch = setmetatable({}, { __mode = 'k' })");
  std::string error = ErrorOf("coroutine.start(function() Watch[coroutine.running()] = true; coroutine.step(3e9) end)");
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  EXPECT_EQ(tasks.running(), 0) << "the task is finished";
  Collect();
  EXPECT_EQ(ErrorOf("assert(next(Watch) == nil, 'the thread is released')"), "");
  EXPECT_EQ(ErrorOf("coroutine.start(function() coroutine.step(2) end)"), "") << "the next task still runs";
  EXPECT_EQ(scheduled, 1);
  due.front()();
  EXPECT_EQ(tasks.running(), 0);
}

TEST_F(ObjectOwnershipTest, EveryTaskDueInAStepRunsWhateverAnEarlierOneRaised) {
  ScriptTasks& tasks = ScriptTasks::Register(state);
  state.DoString(R"(
    Log = {}
    coroutine.start(function() coroutine.step(); error('first') end)
    coroutine.start(function() coroutine.step(); Log[#Log + 1] = 'second' end)
    coroutine.start(function() coroutine.step(); error('third') end)
    coroutine.start(function() coroutine.step(); Log[#Log + 1] = 'fourth'; coroutine.step(); Log[#Log + 1] = 'again' end)
  )");
  try {
    tasks.Step(0.1, 0.1);
    FAIL() << "no error";
  } catch (const LuaException& e) {
    EXPECT_NE(e.message().find("first"), std::string::npos) << "the first error is the one reported: " << e.message();
  }
  EXPECT_EQ(ErrorOf("assert(table.concat(Log, ',') == 'second,fourth')"), "");
  EXPECT_EQ(tasks.running(), 1);
  tasks.Step(0.1, 0.1);
  EXPECT_EQ(ErrorOf("assert(table.concat(Log, ',') == 'second,fourth,again')"), "");
  EXPECT_EQ(tasks.running(), 0);
}

}  // namespace
