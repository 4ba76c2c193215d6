// The form POST helper against real loopback servers: fields, attempts, completions, parents and
// certificate checks.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "core/startup/ClientLibrary.h"
#include "core/startup/LuaBindings.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using platformtest::RecordingServer;

// Checks HttpPostWebRequest by sending forms to loopback servers and comparing what each server
// recorded with what the completion was told. A test creates a helper, adds fields, sends with a
// callback made by Into, and runs frames until that callback has been counted. Most then call
// Settle, so that a surplus attempt or a second completion would still show up before the checks.
class FormPostTest : public platformtest::PlatformTest {
 protected:
  // Completions are counted and not just flagged, so one that arrives twice is noticed.
  struct Done {
    int calls = 0;
    bool ok = false;
    std::string answer;
  };
  // The callback keeps a reference to d, so the Done must outlive the request; the tests wait for
  // calls to rise before it leaves scope.
  static HttpPostWebRequest::CallBack Into(Done& d) {
    return [&d](bool ok, const std::string& answer) {
      ++d.calls;
      d.ok = ok;
      d.answer = answer;
    };
  }
};

TEST_F(FormPostTest, ASecondValueForAKeyReplacesTheFirstInItsPlace) {
  RecordingServer server;
  server.Answer("/dot", [](int) { return 200; }, "thanks");
  HttpPostWebRequest* post = HttpPostWebRequest::CreatePost();
  post->AddPOSTValue("a", "1");
  post->AddPOSTValue("b", "x y&z");
  post->AddPOSTValue("a", "2");
  Done done;
  post->SendRequest(server.url("/dot"), Into(done));
  ASSERT_TRUE(RunFramesUntil([&] { return done.calls > 0; }));
  Settle();
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  // "a" keeps its first position with its second value. The space is sent as %20 and the ampersand
  // as %26, so the value of "b" cannot be split into another field.
  EXPECT_EQ(seen[0].body, "a=2&b=x%20y%26z");
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.ok);
  EXPECT_EQ(done.answer, "thanks");
}

TEST_F(FormPostTest, AttemptsUntilSuccessOrThreeFailuresWithOneCompletion) {
  struct Case {
    const char* name;
    int failures;  // answers 500 this many times, then 200
    int attempts;
    bool ok;
    const char* answer;
  } cases[] = {
      {"always failing", 99, 3, false, "nil"},
      {"second attempt", 1, 2, true, "fine"},
      {"first attempt", 0, 1, true, "fine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    // A fresh server for each row restarts the request number at 1. With one failure allowed,
    // request 1 gets 500 and request 2 gets 200.
    RecordingServer server;
    int failures = c.failures;
    server.Answer("/form", [failures](int n) { return n <= failures ? 500 : 200; }, "fine");
    HttpPostWebRequest* post = HttpPostWebRequest::CreatePost();
    post->AddPOSTValue("k", "v");
    Done done;
    post->SendRequest(server.url("/form"), Into(done));
    ASSERT_TRUE(RunFramesUntil([&] { return done.calls > 0; }));
    Settle();
    EXPECT_EQ(static_cast<int>(server.seen().size()), c.attempts);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.ok, c.ok);
    EXPECT_EQ(done.answer, c.answer);
    // Each failed attempt logs one error and there are at most three attempts, so the rows expect
    // min(99, 3) = 3, then 1, then 0.
    EXPECT_EQ(CountText(engine::LogType::Error, "url : " + server.url("/form") + ", error info : "),
              std::min(c.failures, 3));
    post->Destroy();
  }
}

TEST_F(FormPostTest, AServerThatNeverAnswersFailsAtTheTimeOut) {
  // The status 0 rule holds a request for 1.5 seconds before answering, so a limit of 0.3 seconds
  // ends each attempt first. ResetState puts the limit back to 10 for other tests.
  HttpPostWebRequest::timeoutSeconds = 0.3;
  RecordingServer server;
  server.Answer("/slow", [](int) { return 0; });
  HttpPostWebRequest* post = HttpPostWebRequest::CreatePost();
  Done done;
  post->SendRequest(server.url("/slow"), Into(done));
  ASSERT_TRUE(RunFramesUntil([&] { return done.calls > 0; }));
  EXPECT_FALSE(done.ok);
  EXPECT_EQ(done.answer, "nil");
  // A time out counts as a failed attempt like any other, so it is tried three times before the
  // one completion.
  EXPECT_EQ(CountText(engine::LogType::Error, "error info : "), 3);
}

// Two sends at once each get their own request, attempts and completion.
TEST_F(FormPostTest, TwoSendsAtOnceCompleteSeparately) {
  RecordingServer server;
  server.Answer("/ok", [](int) { return 200; }, "yes");
  server.Answer("/bad", [](int) { return 500; });
  HttpPostWebRequest* post = HttpPostWebRequest::CreatePost();
  Done a, b;
  post->SendRequest(server.url("/bad"), Into(a));
  // Sent from the same helper before any frame has run, so the two requests overlap.
  post->SendRequest(server.url("/ok"), Into(b));
  ASSERT_TRUE(RunFramesUntil([&] { return a.calls > 0 && b.calls > 0; }));
  Settle();
  EXPECT_EQ(a.calls, 1);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(b.calls, 1);
  EXPECT_TRUE(b.ok);
  int bad = 0;
  for (const auto& s : server.seen()) bad += s.path == "/bad";
  // The failing send still gets its full three attempts; the other send's success neither ends nor
  // shortens them.
  EXPECT_EQ(bad, 3);
}

TEST_F(FormPostTest, WithoutABridgeControlTheHelperIsHiddenAndKept) {
  HttpPostWebRequest* hidden = HttpPostWebRequest::CreatePost();
  EXPECT_EQ(hidden->transform()->parent(), nullptr);
  EXPECT_EQ(hidden->gameObject()->hideFlags, engine::HideFlags::HideAndDontSave);
  // The first helper was made with no control present; from here one exists, so the next helper
  // must become its child.
  PluginsBridge::BridgeControl* control = StartControl(engine::RuntimePlatform::LinuxPlayer, false);
  HttpPostWebRequest* child = HttpPostWebRequest::CreatePost();
  EXPECT_EQ(child->transform()->parent(), control->transform());
  // CreatePost makes a new helper on each call and does not hand back the earlier one.
  EXPECT_NE(child, hidden);
  EXPECT_EQ(child->gameObject()->name, "HttpPostWebRequest");
}

TEST_F(FormPostTest, AnUntrustedServerFailsAndItsConfiguredAuthoritySucceeds) {
  testsupport::HttpTls tls{platformtest::kCerts + "server.pem", platformtest::kCerts + "server.key"};
  RecordingServer server(&tls);
  server.Answer("/dot", [](int) { return 200; }, "secure");
  for (bool trust : {false, true}) {
    SCOPED_TRACE(trust);
    engine::WebRequest::SetCaFile(trust ? platformtest::kCerts + "ca.pem" : "");
    HttpPostWebRequest* post = HttpPostWebRequest::CreatePost();
    post->AddPOSTValue("k", "v");
    Done done;
    post->SendRequest(server.url("/dot"), Into(done));
    ASSERT_TRUE(RunFramesUntil([&] { return done.calls > 0; }));
    Settle();
    EXPECT_EQ(done.ok, trust);
    EXPECT_EQ(done.answer, trust ? "secure" : "nil");
    // Closes kept connections between the rows, so that each one goes through its own certificate
    // check.
    engine::WebRequest::CloseIdleConnections();
  }
  // The untrusted server never saw a request; the trusted one saw the one.
  EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(FormPostTest, TheScriptsPostAFormAndGetTheirCompletion) {
  RecordingServer server;
  server.Answer("/lua", [](int) { return 200; }, "from-server");
  ClientLibrary::Register();
  LuaMainState& lua = Lua();
  LuaBindings::Bind(lua);
  lua.DoString("URL = '" + server.url("/lua") + "'");
  // The completion destroys the helper from inside its own callback, and KEPT still refers to it
  // afterwards, which the last check relies on.
  lua.DoString(R"(
    local p = HttpPostWebRequest.CreatePost()
    p:AddPOSTValue("role", "7")
    p:SendRequest(URL, function(ok, text) DONE = { ok = ok, text = text } p:Destroy() end)
    KEPT = p
  )");
  // DONE is created only by the script's callback, so a live table means the completion has run.
  ASSERT_TRUE(RunFramesUntil([&] { return lua.GetTable("DONE").IsAlive(); }));
  Settle();
  EXPECT_EQ(lua.GetTable("DONE").Get<bool>("ok"), true);
  EXPECT_EQ(lua.GetTable("DONE").Get<std::string>("text"), "from-server");
  EXPECT_EQ(server.seen().at(0).body, "role=7");
  EXPECT_EQ(engine::GameObject::Find("HttpPostWebRequest", true), nullptr);
  // A helper the script kept is gone with its object: using it is a script error.
  lua.DoString("GONE = not pcall(function() KEPT:AddPOSTValue('a', 'b') end)");
  EXPECT_TRUE(lua.GetTable("_G").Get<bool>("GONE"));
}

}  // namespace
