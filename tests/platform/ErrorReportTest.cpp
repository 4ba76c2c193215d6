// The error reporter against a real loopback webhook: the filters, the header, the body, the URL
// choice and the retry budget.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/startup/ClientLibrary.h"
#include "core/startup/LuaBindings.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using platformtest::RecordingServer;

// Drives HttpPostDingDingRobot end to end and judges it by what a loopback TLS server recorded.
// SetUp fixes the device details and points the normal and error webhook URLs at two paths of that
// server; a test then creates a reporter, sends texts through Report and reads the requests back
// through seen() or Reported(). Report waits for the requests to finish, so the record is complete
// when it is read. Both paths answer with the shared status_, which a test changes to make posts
// fail.
class ErrorReportTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    // The base set-up clears the CA file, the system information overrides, the version provider
    // and both webhook URLs, so it has to run before the values below are set.
    PlatformTest::SetUp();
    engine::SystemInfo::SetOperatingSystem("TestOS 1");
    engine::SystemInfo::SetDeviceName("bench-phone");
    engine::SystemInfo::SetNetworkInterfaces(std::vector<engine::NetworkInterface>{
        {"lo", {{"127.0.0.1", engine::AddressFamily::InterNetwork}, {"::1", engine::AddressFamily::InterNetworkV6}}},
        {"wlan0", {{"192.168.7.20", engine::AddressFamily::InterNetwork}, {"fe80::7", engine::AddressFamily::InterNetworkV6}}}});
    HttpPostDingDingRobot::resVersionProvider = [] { return std::string("3.4.5"); };
    // The webhook is https only: a loopback TLS server with the test authority trusted.
    engine::WebRequest::SetCaFile(platformtest::kCerts + "ca.pem");
    server_.Answer("/normal", [this](int) { return status_.load(); }, "{\"errcode\":0}");
    server_.Answer("/error", [this](int) { return status_.load(); }, "{\"errcode\":0}");
    HttpPostDingDingRobot::DingDingRobotURL = server_.url("/normal");
    HttpPostDingDingRobot::DingDingRobotErrorURL = server_.url("/error");
  }
  void TearDown() override {
    // ResetState does not touch this flag, and one test sets it to true, so without this line a
    // busy scene would carry over into later tests.
    GameScene::instance()->isLock = false;
    PlatformTest::TearDown();
  }
  // The reported texts, in the order posted (the content after the header line).
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const auto& s : server_.seen()) {
      std::string content = nlohmann::json::parse(s.body)["text"]["content"];
      // Cuts at the first newline only, so newlines inside the text itself stay. If there were no
      // newline, npos + 1 wraps to 0 and the whole content is kept.
      out.push_back(content.substr(content.find('\n') + 1));
    }
    return out;
  }
  // Hands over all the texts before settling, so several posts can be in flight together and their
  // order of arrival is not fixed.
  void Report(HttpPostDingDingRobot* r, const std::vector<std::string>& texts) {
    for (const auto& t : texts) r->SendErrorReport(t);
    Settle();
  }

  // Must stay declared before server_, which takes its address while being built; members are
  // destroyed in reverse order, so the server also goes before its TLS settings.
  testsupport::HttpTls tls_{platformtest::kCerts + "server.pem", platformtest::kCerts + "server.key"};
  RecordingServer server_{&tls_};
  // Written by the test and read in the server's handlers on other threads, hence atomic.
  std::atomic<int> status_{200};
};

// In the last case a to e fill the five places. The repeated "a" is dropped but becomes newest, so
// "f" pushes out "b" and leaves c, d, e, a, f. The next "a" is dropped again, while "b" is no
// longer remembered and is posted a second time.
TEST_F(ErrorReportTest, TheSoundFilterAndTheRepeatsOfTheLastFive) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    V texts;
    V posted;
  } cases[] = {
      {"sound manager text dropped, leading Sound posted",
       {"PlayAudioSound,音效加载失败!!!!!，clip.name:boom", "Sound bank missing"},
       {"Sound bank missing"}},
      {"a text twice", {"e1", "e1"}, {"e1"}},
      {"six distinct then the first", {"a", "b", "c", "d", "e", "f", "a"}, {"a", "b", "c", "d", "e", "f", "a"}},
      // "a" repeated moves to the newest place: four more push out "b", not "a".
      {"a repeat moves to the newest place",
       {"a", "b", "c", "d", "e", "a", "f", "a", "b"},
       {"a", "b", "c", "d", "e", "f", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpPostDingDingRobot* r = HttpPostDingDingRobot::CreatePost();
    // Each case needs to start with no remembered texts: the third ends by sending "a", and the
    // fourth expects its first "a" to be posted.
    r->OnStart();
    // The server's list grows across the cases, so only what lies past this count belongs to the
    // current one.
    size_t before = server_.seen().size();
    Report(r, c.texts);
    V all = Reported();
    // Posts run at once, so they arrive in any order.
    V posted(all.begin() + static_cast<long>(before), all.end());
    V expected = c.posted;
    // Sorting drops the order but keeps duplicates, so the two posts of "a" in the third case must
    // still both arrive.
    std::sort(posted.begin(), posted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(posted, expected);
  }
}

TEST_F(ErrorReportTest, EveryBodyIsJsonWithTheHeaderAndTheTextBackslashesAsSlashes) {
  HttpPostDingDingRobot* r = HttpPostDingDingRobot::CreatePost();
  const std::string text = "C:\\game\\x.lua: \"quoted\"\n\tline two";
  Report(r, {text});
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/error");  // not logged in
  EXPECT_EQ(seen[0].contentType, "application/json");
  nlohmann::json body = nlohmann::json::parse(seen[0].body);
  EXPECT_EQ(body["msgtype"], "text");
  EXPECT_EQ(body["text"]["title"], "pelix_bug");
  EXPECT_EQ(body["text"]["content"],
            "pelix_bug:IP[192.168.7.20] System[TestOS 1] DName[bench-phone] Channel[gm] ResVersion[3.4.5]\n"
            "C://game//x.lua: \"quoted\"\n\tline two");
  EXPECT_TRUE(Logged(engine::LogType::Log, "Send Success : {\"errcode\":0}"));
}

// Login decides whether the header names the device or the role, and the normal URL is used only
// when the player is logged in and the scene is not locked. The third row separates the two: the
// role is still named, but the post goes to the error URL.
TEST_F(ErrorReportTest, TheUrlAndHeaderFollowTheLoginAndTheScene) {
  Lua("function LuaPort_GetAccountId() return 123 end");
  struct Case {
    bool loggedIn, busy;
    const char* path;
    const char* who;
  } cases[] = {
      {false, false, "/error", "] DName[bench-phone] "},
      {true, false, "/normal", "] RoleId[123] "},
      {true, true, "/error", "] RoleId[123] "},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    GameDataManager::Inst()->playerBaseData.isLoginIn = c.loggedIn;
    GameScene::instance()->isLock = c.busy;
    // The counter makes the texts differ ("fault 0", "fault 1", "fault 2"), so the repeat filter
    // cannot drop a later row and leave back() pointing at an earlier post.
    Report(HttpPostDingDingRobot::CreatePost(), {"fault " + std::to_string(i++)});
    auto s = server_.seen().back();
    EXPECT_EQ(s.path, c.path);
    std::string content = nlohmann::json::parse(s.body)["text"]["content"];
    EXPECT_NE(content.find(c.who), std::string::npos) << content;
  }
}

TEST_F(ErrorReportTest, TwoFailedPostsInTheReportersLifeAreRetriedAndNoMore) {
  status_ = 500;
  HttpPostDingDingRobot* r = HttpPostDingDingRobot::CreatePost();
  int finals = 0;
  r->_callBack = [&](bool ok, const std::string& text) {
    ++finals;
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "nil");
  };
  Report(r, {"first"});
  // The first text uses up both retries: one post plus two more makes 3. The second gets a single
  // post and no retry, which makes 4 in all, yet each text still ends in one final callback.
  EXPECT_EQ(server_.seen().size(), 3u);
  Report(r, {"second"});
  EXPECT_EQ(server_.seen().size(), 4u);
  EXPECT_EQ(finals, 2);
  EXPECT_EQ(r->_count, 4);
  // The failures are warnings, which the reporter does not hear.
  EXPECT_EQ(Count(engine::LogType::Error), 0);
}

TEST_F(ErrorReportTest, TheLogHookReportsErrorsAndExceptionsOnly) {
  // The returned pointer is not needed: creating the reporter is enough for logged errors to be
  // posted.
  HttpPostDingDingRobot::CreatePost();
  engine::Debug::LogWarning("just a warning");
  engine::Debug::Log("info");
  engine::Debug::Write(engine::LogType::Assert, "assert");
  engine::Debug::LogError("broken");
  engine::Debug::LogException("thrown", "at frame 1");
  Settle();
  // Two posts in flight at once: the server may see them in either order.
  std::vector<std::string> reported = Reported();
  std::sort(reported.begin(), reported.end());
  // The stack is appended straight to the message with no separator, which is why "thrown" and "at
  // frame 1" run together.
  EXPECT_EQ(reported, (std::vector<std::string>{"broken", "thrownat frame 1"}));
}

TEST_F(ErrorReportTest, WithoutAUrlNothingIsPostedAndOneWarningSaysSo) {
  HttpPostDingDingRobot::DingDingRobotURL.clear();
  HttpPostDingDingRobot::DingDingRobotErrorURL.clear();
  Report(HttpPostDingDingRobot::CreatePost(), {"x", "y"});
  EXPECT_TRUE(server_.seen().empty());
  // Two texts were sent but one warning is expected, so the warning is given once and not per
  // text.
  EXPECT_EQ(CountText(engine::LogType::Warning, "no webhook URL"), 1);
}

// A webhook URL carries the robot's token: one that is not https is not used, with one warning,
// however it was set; an https one in any letter case is.
TEST_F(ErrorReportTest, AWebhookUrlThatIsNotHttpsIsRefusedWithOneWarning) {
  // This server would answer 200 to a plain post, so its empty record shows that none was sent.
  RecordingServer plain;
  plain.Answer("/error", [](int) { return 200; }, "{\"errcode\":0}");
  ASSERT_EQ(plain.url().rfind("http://", 0), 0u);
  struct Case {
    std::string url;
    bool used;
  } cases[] = {{plain.url("/error"), false},
               {"ftp://127.0.0.1/error", false},
               {"127.0.0.1/error", false},
               {"https://", false},
               {"HTTPS" + server_.url("/error").substr(5), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The instance and the captured log are cleared for each row, so that the warning count below
    // belongs to this row's URL alone.
    HttpPostDingDingRobot::instance.reset();
    logs.clear();
    HttpPostDingDingRobot::DingDingRobotErrorURL = c.url;
    size_t before = server_.seen().size();
    Report(HttpPostDingDingRobot::CreatePost(), {"x " + c.url, "y " + c.url});
    EXPECT_EQ(server_.seen().size() - before, c.used ? 2u : 0u);
    EXPECT_EQ(CountText(engine::LogType::Warning, "not https"), c.used ? 0 : 1);
  }
  EXPECT_TRUE(plain.seen().empty()) << "nothing went out in the clear";
  EXPECT_FALSE(AnyLogContains(plain.url()));
  // Set from a script, the same.
  ClientLibrary::Register();
  LuaMainState& lua = Lua();
  LuaBindings::Bind(lua);
  HttpPostDingDingRobot::instance.reset();
  logs.clear();
  lua.DoString("HttpPostDingDingRobot.DingDingRobotErrorURL = '" + plain.url("/error") + "'");
  lua.DoString("HttpPostDingDingRobot.CreatePost():SendErrorReport('from script')");
  Settle();
  EXPECT_TRUE(plain.seen().empty());
  EXPECT_EQ(CountText(engine::LogType::Warning, "not https"), 1);
}

TEST_F(ErrorReportTest, TheWebhookUrlNeverReachesTheLog) {
  // Failing posts take the reporter through its retries and warnings, where a URL could most
  // easily slip into a message.
  status_ = 500;
  Report(HttpPostDingDingRobot::CreatePost(), {"x"});
  EXPECT_FALSE(AnyLogContains("/error"));
  EXPECT_FALSE(AnyLogContains(server_.url()));
}

TEST_F(ErrorReportTest, GetIPTakesTheLastAddressOfTheFamily) {
  HttpPostDingDingRobot* r = HttpPostDingDingRobot::CreatePost();
  EXPECT_EQ(r->GetIP(), "192.168.7.20");
  engine::SystemInfo::SetOsSupportsIPv6(true);
  EXPECT_EQ(r->GetIP(HttpPostDingDingRobot::ADDRESSFAM::IPv6), "fe80::7");
  // The IPv6 addresses are still listed at this point, so the empty result comes from the support
  // flag and not from a lack of addresses.
  engine::SystemInfo::SetOsSupportsIPv6(false);
  EXPECT_EQ(r->GetIP(HttpPostDingDingRobot::ADDRESSFAM::IPv6), "");
  engine::SystemInfo::SetNetworkInterfaces(std::vector<engine::NetworkInterface>{});
  EXPECT_EQ(r->GetIP(), "");
}

TEST_F(ErrorReportTest, TheScriptsReachTheReporter) {
  ClientLibrary::Register();
  // With the URL emptied here, the post can reach the server only if the script's assignment
  // really sets the C++ static.
  HttpPostDingDingRobot::DingDingRobotErrorURL.clear();
  LuaMainState& lua = Lua();
  LuaBindings::Bind(lua);
  lua.DoString("HttpPostDingDingRobot.DingDingRobotErrorURL = '" + server_.url("/error") + "'");
  lua.DoString(R"(
    local r = HttpPostDingDingRobot.CreatePost()
    SAME = HttpPostDingDingRobot.instance == r
    IP = r:GetIP()
    r:SendErrorReport("from script")
  )");
  Settle();
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("SAME"));
  EXPECT_EQ(lua.GetTable("_G").Get<std::string>("IP"), "192.168.7.20");
  EXPECT_EQ(Reported(), (std::vector<std::string>{"from script"}));
  // Once the reporter's object is gone, a kept reference fails in the script, and the class-wide
  // instance reads none.
  lua.DoString("KEPT = HttpPostDingDingRobot.instance");
  engine::DestroyImmediate(HttpPostDingDingRobot::instance->gameObject());
  // pcall returns false when the called function raises an error, so GONE is true only if using
  // the kept reference failed.
  lua.DoString("GONE = not pcall(function() KEPT:SendErrorReport('late') end) NONE = HttpPostDingDingRobot.instance == nil");
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("GONE"));
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("NONE"));
}

}  // namespace
