// Ownership at the script boundary: one userdata per object and class hierarchy, members that
// share their owner's address, owning pushes, native callables bound to an object, foreign
// userdata, protected table access and references dropped off the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/lua/Lua.h"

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
  state.GetFunction("Add").Call(asBase);
  state.GetFunction("Add").Call(&mixed);
  EXPECT_EQ(state.GetFunction("Count").Invoke<int>(), 1);
  EXPECT_TRUE(state.GetFunction("Same").Invoke<bool>(asBase, &mixed));
  EXPECT_EQ(state.objects().count(), 1);
  // First met as its base, then as itself: the one userdata now has the derived methods.
  state.DoString("function Both(o) return o:A() * 10 + o:M() end");
  EXPECT_EQ(state.GetFunction("Both").Invoke<int>(&mixed), 13);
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
  state.GetFunction("Keep").Call(box.get());  // the scripts hold it without owning it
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
  state.GetFunction("Keep").Call(&box);
  EXPECT_EQ(ErrorOf("assert(Box.Peek(Kept) == 9)"), "");
  std::string error = ErrorOf("Box.Peek(MakeForeign())");
  EXPECT_NE(error.find("bad argument #1 (Box expected"), std::string::npos) << error;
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

}  // namespace
