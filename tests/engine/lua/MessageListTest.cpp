// Scripts fill the repeated members of the messages they build: Add and Clear on the list a
// member returns, which stays one object for the life of its message.
#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"
#include "engine/proto/ProtoCodec.h"
#include "login/login.pb.h"

using namespace engine::lua;

namespace {

class MessageListTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageBinding::BindGenerated(state); }

  std::shared_ptr<google::protobuf::Message> Global(const char* name) {
    lua_getglobal(L, name);
    auto m = MessageBinding::Get(L, -1);
    lua_pop(L, 1);
    return m;
  }

  std::string Error(const std::string& chunk) {
    try {
      state.DoString(chunk);
    } catch (const LuaException& e) {
      return e.message();
    }
    return "(no error)";
  }

  State state;
  lua_State* L = state.L();
};

TEST_F(MessageListTest, ScriptsAddScalarsAndRecordsAndClear) {
  state.DoString(R"(
M = login.LoginSubmitRet()
M.returnCode = 1
local info = login.LoginSubmitRet.ServerInfo()
info.serverName = 'first'
info.serverID = 7
local list = M.hasRoleServer
assert(list == M.hasRoleServer, 'one list object')
assert(list.Count == 0)
list:Add(info)
info.serverName = 'changed after adding'
local second = login.LoginSubmitRet.ServerInfo()
second.serverName = 'second'
M.hasRoleServer:Add(second)
assert(#list == 2 and list.Count == 2)
assert(list[1].serverName == 'first' and list[2].serverName == 'second')
list[2].serverID = 9    -- an element read back is live
)");
  auto m = std::dynamic_pointer_cast<login::LoginSubmitRet>(Global("M"));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->hasroleserver_size(), 2);
  EXPECT_EQ(m->hasroleserver(0).servername(), "first");
  EXPECT_EQ(m->hasroleserver(0).serverid(), 7u);
  EXPECT_EQ(m->hasroleserver(1).serverid(), 9u);

  // The message encodes what the scripts built.
  login::LoginSubmitRet decoded;
  ASSERT_TRUE(engine::proto::Decode(engine::proto::Encode(*m), &decoded));
  EXPECT_EQ(decoded.hasroleserver(1).servername(), "second");

  state.DoString(R"(
local list = M.hasRoleServer
list:Clear()
assert(list.Count == 0 and M.hasRoleServer == list)
local again = login.LoginSubmitRet.ServerInfo()
again.serverName = 'again'
list:Add(again)
)");
  ASSERT_EQ(m->hasroleserver_size(), 1);
  EXPECT_EQ(m->hasroleserver(0).servername(), "again");
  EXPECT_EQ(m->hasroleserver(0).serverid(), 0u);  // a cleared element does not come back
}

TEST_F(MessageListTest, ScalarListsAndNestedMessages) {
  state.DoString(R"(
M = map.CommonOP()
local l = M.param7
l:Add(1) l:Add('2') l:Add(-1)
OUT = {}
for i = 1, #l do OUT[i] = l[i] end
-- a list inside a nested message, reached through its parent
R = login.LoginSubmitRet()
local s = login.ServerList()
R.serverList:Add(s)
)");
  lua_getglobal(L, "OUT");
  std::vector<double> out = Stack<std::vector<double>>::Get(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(out, (std::vector<double>{1, 2, 4294967295.0}));
  EXPECT_EQ(Global("R")->GetReflection()->FieldSize(*Global("R"), Global("R")->GetDescriptor()->FindFieldByName("serverList")), 1);
}

TEST_F(MessageListTest, WrongValuesAreScriptErrorsNamingTheField) {
  state.DoString("M = login.LoginSubmitRet() P = map.CommonOP()");
  struct Case {
    const char* chunk;
    const char* error;
  };
  const Case cases[] = {
      {"M.hasRoleServer:Add(login.ServerList())", "field login.LoginSubmitRet.hasRoleServer: login.LoginSubmitRet.ServerInfo expected"},
      {"M.hasRoleServer:Add({ serverName = 'x' })", "login.LoginSubmitRet.ServerInfo expected"},
      {"M.hasRoleServer:Add()", "Add needs a value"},
      {"P.param7:Add('x')", "field map.CommonOP.param7: number expected"},
      {"P.param7:Add(2^32)", "field map.CommonOP.param7: number out of range"},
      {"M.hasRoleServer = {}", "cannot be replaced"},
      {"M.hasRoleServer[1] = login.LoginSubmitRet.ServerInfo()", "elements are added with Add"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string e = Error(c.chunk);
    EXPECT_NE(e.find(c.error), std::string::npos) << e;
  }
  EXPECT_EQ(std::dynamic_pointer_cast<login::LoginSubmitRet>(Global("M"))->hasroleserver_size(), 0);
}

TEST_F(MessageListTest, AnElementAddedToItsOwnListIsCopied) {
  state.DoString(R"(
R = login.LoginSubmitRet()
local inner = login.LoginSubmitRet.ServerInfo()
inner.serverName = 'one'
R.hasRoleServer:Add(inner)
for i = 1, 5 do R.hasRoleServer:Add(R.hasRoleServer[i]) end
R.hasRoleServer[1].serverName = 'first only'
)");
  auto r = std::dynamic_pointer_cast<login::LoginSubmitRet>(Global("R"));
  ASSERT_EQ(r->hasroleserver_size(), 6);
  EXPECT_EQ(r->hasroleserver(0).servername(), "first only");
  EXPECT_EQ(r->hasroleserver(5).servername(), "one");
}

}  // namespace
