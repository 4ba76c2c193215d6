#include "app/lmainapp/HostStatus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/runtime/FrameHooks.h"

namespace {

constexpr int kBarWidth = 20;

int Percent(float progress) {
  float p = progress * 100.0f;
  if (!(p > 0)) return 0;
  if (p > 100) return 100;
  return static_cast<int>(p);
}

const char* ButtonName(LoadingObserver::Button b) { return b == LoadingObserver::Button::Sure ? "OK" : "cancel"; }

}  // namespace

HostStatus::HostStatus(bool yes, bool stdinTerminal, bool stderrTerminal)
    : yes_(yes), stdinTerminal_(stdinTerminal), stderrTerminal_(stderrTerminal) {}

void HostStatus::Install() {
  hook_ = engine::FrameHooks::Add([this] { Poll(); });
}

std::string HostStatus::StatusText(const LoadingObserver::Screen& s) {
  std::string text = "status:";
  if (s.stateShown && !s.stateText.empty()) text += " " + s.stateText;
  if (s.progressShown) {
    int percent = Percent(s.progress);
    int filled = percent * kBarWidth / 100;
    text += " [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '-') +
            "] " + std::to_string(percent) + "%";
  }
  if (s.downloadShown && !s.downloadLabel.empty()) text += " " + s.downloadLabel;
  return text;
}

std::string HostStatus::PromptText(const LoadingObserver::Prompt& p) {
  std::string text = "prompt: " + p.text;
  for (const auto& b : p.buttons) text += " [" + (b.label.empty() ? std::string(ButtonName(b.button)) : b.label) + "]";
  return text;
}

void HostStatus::Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void HostStatus::Redraw() {
  if (!stderrTerminal_) return;
  Write("\r\033[K" + drawn_);
}

void HostStatus::Line(const std::string& line) { WriteLog(line + "\n"); }

void HostStatus::WriteLog(const std::string& line) {
  if (stderrTerminal_ && !drawn_.empty()) {
    Write("\r\033[K" + line);
    Redraw();
  } else {
    Write(line);
  }
}

void HostStatus::Finish() {
  if (stderrTerminal_ && !drawn_.empty()) Write("\n");
  drawn_.clear();
  if (hook_) engine::FrameHooks::Remove(hook_);
  hook_ = 0;
}

void HostStatus::Poll() {
  LoadingObserver::Screen screen = LoadingObserver::CurrentScreen();
  std::optional<LoadingObserver::Prompt> prompt = LoadingObserver::CurrentPrompt();

  if (screen.open) {
    everOpen_ = true;
    closedReported_ = false;
    std::string text = StatusText(screen);
    if (stderrTerminal_) {
      if (text != drawn_) {
        drawn_ = text;
        Redraw();
      }
    } else {
      std::string state = screen.stateShown ? screen.stateText : std::string();
      int tenth = screen.progressShown ? Percent(screen.progress) / 10 : -1;
      bool promptChanged = prompt != lastPrompt_;
      if (!lastScreen_ || state != lastState_ || tenth != lastTenth_ || promptChanged) Line(text);
      lastState_ = state;
      lastTenth_ = tenth;
    }
    lastScreen_ = screen;
  } else if (everOpen_ && !closedReported_) {
    closedReported_ = true;
    lastScreen_.reset();
    lastTenth_ = -1;
    if (stderrTerminal_) {
      Write("\r\033[K");
      drawn_.clear();
    }
    Line("status: loading screen closed");
  }

  if (!prompt) {
    lastPrompt_.reset();
    return;
  }
  if (prompt == lastPrompt_) return;  // handled already (a reinstall prompt stays open)
  lastPrompt_ = prompt;
  HandlePrompt(*prompt);
}

void HostStatus::HandlePrompt(const LoadingObserver::Prompt& prompt) {
  Line(PromptText(prompt));
  if (yes_) {
    std::string label = "OK";
    for (const auto& b : prompt.buttons)
      if (b.button == LoadingObserver::Button::Sure && !b.label.empty()) label = b.label;
    Line("prompt: answered " + label + " (--yes)");
    LoadingObserver::ClickSure();
    return;
  }
  if (stdinTerminal_) {
    AskTerminal(prompt);
    return;
  }
  Line("lmainapp: the prompt waits for an answer (stdin is not a terminal; --yes answers OK)");
}

void HostStatus::AskTerminal(const LoadingObserver::Prompt& prompt) {
  if (prompt.buttons.empty()) return;
  for (;;) {
    std::string question = "choose:";
    for (size_t i = 0; i < prompt.buttons.size(); ++i) {
      const auto& b = prompt.buttons[i];
      question += " " + std::to_string(i + 1) + ") " + (b.label.empty() ? std::string(ButtonName(b.button)) : b.label);
    }
    Write((stderrTerminal_ ? "\r\033[K" : "") + question + " > ");
    std::string answer;
    bool got = static_cast<bool>(std::getline(std::cin, answer));
    if (!got) Write("\n");
    Redraw();
    if (!got) {
      Line("lmainapp: no answer (end of input); the prompt waits");
      return;
    }
    char* end = nullptr;
    long n = std::strtol(answer.c_str(), &end, 10);
    if (!answer.empty() && *end == '\0' && n >= 1 && n <= static_cast<long>(prompt.buttons.size())) {
      const auto& b = prompt.buttons[static_cast<size_t>(n - 1)];
      Line("prompt: answered " + (b.label.empty() ? std::string(ButtonName(b.button)) : b.label));
      LoadingObserver::Click(b.button);
      return;
    }
  }
}
