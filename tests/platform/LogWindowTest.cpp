// The error log window: queued errors shown one at a time, close, clear and copy, and the
// interface frozen while it is open.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/InputInjector.h"
#include "platform/LogManager.h"
#include "platform/PlatformComponents.h"
#include "tests/platform/PlatformFixture.h"

namespace {

// Feeds errors straight to LogManager::LogHandler and checks the window that results, the queue
// behind it and the effect of its buttons. SetUp registers the platform components and puts a
// manager on a lasting object. The helpers find open windows among the root objects, and
// ClickButton presses a button by name and runs a frame, so the checks that follow see the
// outcome.
class LogWindowTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RegisterPlatformComponents();
    engine::GameObject* common = engine::GameObject::Create("GameVars_common");
    engine::DontDestroyOnLoad(common);
    manager = common->AddComponent<LogManager>();
  }
  // The open windows' texts.
  std::vector<std::string> Windows() const {
    std::vector<std::string> out;
    // Windows that are destroyed or already asked to be are skipped, so one closed a moment ago
    // does not count as open.
    for (engine::GameObject* go : engine::GameObject::RootObjects())
      if (auto* w = go->GetComponent<LogWindow>(); w && !go->IsDestroyed() && !w->destroyRequested()) out.push_back(w->GetText());
    return out;
  }
  LogWindow* Window() const {
    for (engine::GameObject* go : engine::GameObject::RootObjects())
      if (auto* w = go->GetComponent<LogWindow>(); w && !w->destroyRequested()) return w;
    return nullptr;
  }
  void ClickButton(const char* name) {
    engine::GameObject* b = engine::GameObject::Find(name);
    ASSERT_NE(b, nullptr) << name;
    b->GetComponent<engine::Button>()->Click();
    engine::Application::RunFrame();
  }
  LogManager* manager = nullptr;
};

TEST_F(LogWindowTest, OnlyErrorsAndExceptionsAreQueued) {
  manager->LogHandler("w", "", engine::LogType::Warning);
  manager->LogHandler("a", "", engine::LogType::Assert);
  manager->LogHandler("i", "", engine::LogType::Log);
  EXPECT_TRUE(Windows().empty());
  // isHanding is true while an error is being shown, so ignored log types must leave it false.
  EXPECT_FALSE(manager->isHanding);
  manager->LogHandler("boom", "at Main.lua:3", engine::LogType::Exception);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"Exception\n\nboom\n\nat Main.lua:3"}));
}

TEST_F(LogWindowTest, ThreeErrorsOpenOneWindowAndCloseShowsTheNextOnes) {
  for (const char* e : {"e1", "e2", "e3"}) manager->LogHandler(e, "st", engine::LogType::Error);
  EXPECT_EQ(Windows(), (std::vector<std::string>{"Error\n\ne1\n\nst"}));
  // The first error is already on display and has left the queue, so two of the three remain.
  EXPECT_EQ(manager->queueInfos.size(), 2u);
  ClickButton("BtnClose");
  EXPECT_EQ(Windows(), (std::vector<std::string>{"Error\n\ne2\n\nst"}));
  ClickButton("BtnClose");
  EXPECT_EQ(Windows(), (std::vector<std::string>{"Error\n\ne3\n\nst"}));
  ClickButton("BtnClose");
  EXPECT_TRUE(Windows().empty());
  EXPECT_FALSE(manager->isHanding);
}

TEST_F(LogWindowTest, ClearAfterTheFirstDropsTheRest) {
  for (const char* e : {"e1", "e2", "e3"}) manager->LogHandler(e, "", engine::LogType::Error);
  ClickButton("BtnClear");
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(manager->queueInfos.empty());
  EXPECT_FALSE(manager->isHanding);
  // Clearing must leave the manager able to open a window for the next error, not just empty its
  // queue.
  manager->LogHandler("later", "", engine::LogType::Error);
  EXPECT_EQ(Windows().size(), 1u);
}

// The count goes from 1, stays at 1 while the window is open, then reaches 2 after Close and 3
// after Clear, so both ways out must give input back. The window's own buttons are clicked on
// their component directly, not through the injector.
TEST_F(LogWindowTest, TheInterfaceIgnoresInputWhileTheWindowIsOpen) {
  engine::GameObject* button = engine::GameObject::Create("GameButton");
  auto* ui = button->AddComponent<engine::UIButton>();
  int clicks = 0;
  engine::EventDelegate::Add(ui->onClick, [&] { ++clicks; });
  engine::InputInjector::Click(button);
  EXPECT_EQ(clicks, 1);
  manager->LogHandler("e", "", engine::LogType::Error);
  engine::InputInjector::Click(button);
  EXPECT_EQ(clicks, 1);
  ClickButton("BtnClose");
  engine::InputInjector::Click(button);
  EXPECT_EQ(clicks, 2);
  manager->LogHandler("e", "", engine::LogType::Error);
  ClickButton("BtnClear");
  engine::InputInjector::Click(button);
  EXPECT_EQ(clicks, 3);
}

TEST_F(LogWindowTest, CopyPutsExactlyTheWindowsTextOnTheClipboard) {
  manager->LogHandler("nil value", "stack:\n\tMain.lua:9", engine::LogType::Error);
  ClickButton("BtnCopy");
  EXPECT_EQ(engine::GUIUtility::systemCopyBuffer(), "Error\n\nnil value\n\nstack:\n\tMain.lua:9");
  // Copying leaves the window open, so its text can still be compared with the clipboard.
  EXPECT_EQ(Window()->text->text, engine::GUIUtility::systemCopyBuffer());
}

TEST_F(LogWindowTest, NothingAttachesTheHandlerToTheLog) {
  // The manager exists here, yet a logged error opens nothing: it acts only when LogHandler is
  // called, as the other tests do by hand.
  engine::Debug::LogError("an error nobody shows");
  engine::Application::RunFrame();
  EXPECT_TRUE(Windows().empty());
}

}  // namespace
