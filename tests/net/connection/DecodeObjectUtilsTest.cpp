/*
 * Pins down the text that DecodeObjectUtils::Decode makes of protobuf messages, by filling
 * messages and looking for exact pieces of the result. The first tests fix the layout: one field
 * per line, nesting by indent, lists by index, and how absent values and numbers look. The last
 * one turns to content and requires that passwords and seeds come out as *** while their
 * neighbours stay readable. Each test builds its own messages, so they share no state.
 */
#include "platform/DecodeObjectUtils.h"

#include <gtest/gtest.h>

#include "login/login.pb.h"
#include "role/role.pb.h"
#include "server/server.pb.h"

namespace {

// Even without a message the text keeps the comma and newline that end a field's value.
TEST(DecodeObjectUtilsTest, NoneIsNull) { EXPECT_EQ(DecodeObjectUtils::Decode(nullptr), "Null,\n"); }

TEST(DecodeObjectUtilsTest, NestedMessagesListsAndValues) {
  login::LoginSubmitRet m;
  m.set_returncode(0);
  m.set_phonenumber("");
  auto* s = m.add_serverlist();
  s->set_servername("east");
  s->set_serverid(3);
  // A byte field with one value above 127: 0xff must print as 255 below, not as -1.
  m.add_roleinfolist()->set_name(std::string("\x01\xff", 2));
  m.set_istestserver(true);
  std::string text = DecodeObjectUtils::Decode(m);
  // Cutting at the first list lets the head be compared whole, so field order counts too. version
  // was not set and still prints as an empty value.
  EXPECT_EQ(text.substr(0, text.find("      serverList")),
            "{\n"
            "      returnCode = 0,\n"
            "      version = ,\n");
  // A list: per element "[i] : " and its dump, six more spaces per level, a nested value starting
  // with its own indent; a nested message's absent message field is Null, its byte array a list
  // of bytes.
  auto at = [&](const std::string& part) { return text.find(part) != std::string::npos; };
  // The value follows "= " with its own indent of six, which gives the seven spaces before the
  // brace; one level down it is twelve plus one.
  EXPECT_TRUE(at("      serverList =       {\n"
                 "            [0] :             {\n"
                 "                  serverName = east,\n"
                 "                  serverID = 3,\n"));
  EXPECT_TRUE(at("      roleInfoList =       {\n"
                 "            [0] :             {\n"
                 "                  id = 0,\n"
                 "                  pro = 0,\n"
                 "                  name =                   {\n"
                 "                        [0] : 1,\n"
                 "                        [1] : 255,\n"
                 "                  },\n"));
  EXPECT_TRUE(at("      hasRoleServer =       {\n      },\n"));
  EXPECT_TRUE(at("      phoneNumber = ,\n      IDCard = Null,\n"));
  EXPECT_TRUE(at("      isTestServer = True,\n"));
  // The outermost brace has no indent but still ends with a comma, like a nested one.
  EXPECT_EQ(text.substr(text.size() - 4), "\n},\n");
}

TEST(DecodeObjectUtilsTest, NumbersAsThePlatformWritesThem) {
  role::Position p;  // optional floats of default 9999999
  // Unset floats print their declared default, unlike an unset message field, which prints Null.
  EXPECT_EQ(DecodeObjectUtils::Decode(p), "{\n      x = 9999999,\n      y = 9999999,\n},\n");
  p.set_x(0.1f);
  p.set_y(-2.5f);
  EXPECT_EQ(DecodeObjectUtils::Decode(p), "{\n      x = 0.1,\n      y = -2.5,\n},\n");
  // 4294967295 is the largest 32-bit unsigned value and would show as -1 if read as signed. One
  // third is cut to 15 significant digits.
  role::DMap d;
  d.set_k(4294967295u);
  d.set_v(1.0 / 3.0);
  EXPECT_EQ(DecodeObjectUtils::Decode(d), "{\n      k = 4294967295,\n      v = 0.333333333333333,\n},\n");
}

// Passwords and session seeds of the login and server messages never reach the text.
TEST(DecodeObjectUtilsTest, SecretsAreMasked) {
  login::LoginSubmit submit;
  submit.set_password("hunter2");
  login::Reconnect reconnect;
  reconnect.set_seed(987654);
  reconnect.set_password("pw-reconnect");
  login::LoginGSInfo info;
  info.set_seed(55555);
  info.set_serverport(7001);
  server::gsLogin gs;
  gs.set_password("bytes-secret");
  server::userList users;
  users.set_password("pw-user");
  users.set_seed(424242);
  users.set_userid(9);
  struct Case {
    const google::protobuf::Message* msg;
    std::vector<std::string> masked;
    std::vector<std::string> secrets;
  };
  // The password of gsLogin is a byte field, which would otherwise be listed byte by byte: "98" is
  // the code of its first letter, b, so it must be missing as well. serverPort and userId show
  // that masking leaves other fields alone.
  const Case cases[] = {
      {&submit, {"password = ***,"}, {"hunter2"}},
      {&reconnect, {"seed = ***,", "password = ***,"}, {"987654", "pw-reconnect"}},
      {&info, {"seed = ***,", "serverPort = 7001,"}, {"55555"}},
      {&gs, {"password = ***,"}, {"bytes-secret", "98"}},
      {&users, {"password = ***,", "seed = ***,", "userId = 9,"}, {"pw-user", "424242"}},
  };
  for (const auto& c : cases) {
    std::string text = DecodeObjectUtils::Decode(c.msg);
    for (const auto& m : c.masked) EXPECT_NE(text.find(m), std::string::npos) << text;
    for (const auto& s : c.secrets) EXPECT_EQ(text.find(s), std::string::npos) << text;
  }
}

}  // namespace
