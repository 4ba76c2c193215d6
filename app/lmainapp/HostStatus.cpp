#include "app/lmainapp/HostStatus.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/lmainapp/StatusLine.h"
#include "app/lmainapp/TerminalText.h"
#include "assets/HttpPreDldFile.h"
#include "core/base/GameVars.h"
#include "core/lua/LuaMain.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr int kSameAnswersEnd = 3;  // --yes: answers of one error prompt in a row before the run ends

const char* ButtonName(LoadingObserver::Button b) { return b == LoadingObserver::Button::Sure ? "OK" : "cancel"; }

std::string Label(const LoadingObserver::PromptButton& b) { return b.label.empty() ? std::string(ButtonName(b.button)) : b.label; }

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Lower is more severe: Exception, Error, Assert, Warning, Log.
int Rank(engine::LogType t) {
  switch (t) {
    case engine::LogType::Exception: return 0;
    case engine::LogType::Error: return 1;
    case engine::LogType::Assert: return 2;
    case engine::LogType::Warning: return 3;
    case engine::LogType::Log: return 4;
  }
  return 4;
}

std::string FirstLine(const std::string& s) {
  size_t nl = s.find('\n');
  return nl == std::string::npos ? s : s.substr(0, nl);
}

// The scripts' Main.Start has run: from here on a script error is the game's, not the start-up's.
bool ScriptsStarted() {
  LuaMain* host = LuaMain::instance.get();
  return host && host->isStart;
}

// What the stall watch compares: the percent shown and the labels, not the bytes behind them, so a
// trickle is no change. The bulk download's bytes count in steps of 64 KiB instead (a percent of a
// large total is many bytes).
LoadingObserver::Screen Watched(LoadingObserver::Screen s) {
  s.progress = s.progressShown ? static_cast<float>(StatusLine::Percent(s.progress)) : 0.0f;
  s.downloadLabel.clear();
  return s;
}
int64_t DownloadedSteps() {
  engine::GameObject* common = GameVars::commonObj.get();
  HttpPreDldFile* download = common ? common->GetComponent<HttpPreDldFile>() : nullptr;
  return download && download->isOn() ? download->currDownloadSize() >> 16 : -1;
}

// Why Main.Start did not run although the scripts started (empty when it ran).
std::string StartMissing() {
  LuaMain* host = LuaMain::instance.get();
  return host ? host->startMissing : std::string();
}

// Whether stdin can bring nothing more: closed, at the end of a file, a pipe whose writer has
// gone, or a device that reads nothing (/dev/null). An open pipe with nothing in it yet may still
// bring something.
bool StdinAtEnd() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, 0) < 0) return false;
  if (p.revents & POLLNVAL) return true;
  if (!(p.revents & POLLIN)) return (p.revents & POLLHUP) != 0;
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return ::lseek(STDIN_FILENO, 0, SEEK_CUR) >= st.st_size;
  if (S_ISCHR(st.st_mode)) {
    // Not a terminal (asked first): a device such as /dev/null. A read of 0 bytes is its end.
    char c;
    return ::read(STDIN_FILENO, &c, 1) == 0;
  }
  return false;  // a pipe or a socket with bytes in it
}

// The download of the update is held back because the network is unreachable (it resumes when
// the network comes back).
bool DownloadWaitsForNetwork() {
  engine::GameObject* common = GameVars::commonObj.get();
  HttpPreDldFile* download = common ? common->GetComponent<HttpPreDldFile>() : nullptr;
  return download && download->isOn() && download->_isStopLoading;
}

}  // namespace

HostStatus::HostStatus(Options o) : o_(std::move(o)) {}

HostStatus::~HostStatus() {
  if (hook_) engine::FrameHooks::Remove(hook_);
}

void HostStatus::Install() {
  ApplyFilter();
  hook_ = engine::FrameHooks::Add([this] { Poll(); });
}

std::string HostStatus::StatusText(const LoadingObserver::Screen& s) { return StatusLine::Text(s); }

std::string HostStatus::PromptText(const LoadingObserver::Prompt& p) {
  std::string text = "prompt: " + p.text;
  for (const auto& b : p.buttons) text += " [" + Label(b) + "]";
  return text;
}

int HostStatus::Columns() {
  if (resized_ || columns_ == 0) {
    resized_ = 0;
    winsize ws{};
    columns_ = (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) ? ws.ws_col : 80;
  }
  return columns_;
}

void HostStatus::ApplyFilter() {
  // The game's filter decides what is written; the host sees every entry, so a failure's reason
  // logged as a warning can still end up in the run's last line.
  engine::LogType f = engine::Debug::filterLogType();
  if (f != engine::LogType::Log) {
    shownFilter_ = f;
    engine::Debug::SetFilterLogType(engine::LogType::Log);
  }
  if (o_.verbose) shownFilter_ = engine::LogType::Log;
}

std::string HostStatus::Reason() const {
  if (!firstError_.empty()) return firstError_;
  if (!lastWarning_.empty()) return lastWarning_;
  return {};
}

void HostStatus::Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void HostStatus::Redraw() {
  if (!o_.stderrTerminal) return;
  // One column short of the width, so the cursor never wraps to a new line.
  Write("\r\033[K" + (drawn_.empty() || !drawnScreen_ ? std::string() : StatusLine::Text(*drawnScreen_, std::max(1, Columns() - 1))));
}

void HostStatus::Line(const std::string& line) { WriteLine(line + "\n"); }

void HostStatus::WriteLog(const std::string& line, engine::LogType type) {
  std::string text = FirstLine(line.substr(line.find(' ') + 1));
  if (Rank(type) <= Rank(engine::LogType::Assert) && firstError_.empty()) firstError_ = text;
  // The analytics trace logs each event it sends as a warning: a record, never a cause.
  if (type == engine::LogType::Warning && text.rfind("SendThinkingAnalyticsEvent", 0) != 0) lastWarning_ = text;
  bool scriptError = o_.exitOnScriptError && type == engine::LogType::Exception && ScriptsStarted();
  if (Rank(type) <= Rank(shownFilter_)) {
    std::string head = FirstLine(line);
    for (const auto& l : repeats_.Add(line, head)) WriteLine(l);
  }
  if (scriptError) {
    // The start-up lasts until the loading screen closes: an error while it is still up (a
    // window's Show under it, say) is the start-up's.
    bool during = !closedOnce_ && (everOpen_ || LoadingObserver::CurrentScreen().open);
    EndRun(5, std::string(during ? "a script error during the start-up, with the loading screen up"
                                 : "a script error after the start-up") +
                  " (--exit-on-script-error): " + text);
  }
}

void HostStatus::WriteRepeats(bool all) {
  for (const auto& l : repeats_.Flush(all)) WriteLine(l);
}


void HostStatus::WriteLine(const std::string& line) {
  std::string text = TerminalText::Printable(line);
  if (o_.stderrTerminal && !drawn_.empty()) {
    Write("\r\033[K" + text);
    Redraw();
  } else {
    Write(text);
  }
}

void HostStatus::Finish() {
  WriteRepeats(true);
  if (o_.stderrTerminal && !drawn_.empty()) Write("\r\033[K");
  drawn_.clear();
  if (hook_) engine::FrameHooks::Remove(hook_);
  hook_ = 0;
  // What logs after the run (static objects) goes through the game's filter again.
  engine::Debug::SetFilterLogType(shownFilter_);
}

void HostStatus::EndRun(int code, const std::string& why) {
  if (end_) return;
  end_ = End{code, why};
  engine::Application::Quit(code);
}

HostStatus::Kind HostStatus::KindOf(const LoadingObserver::Prompt& p) const {
  if (scriptRetryPending_) return Kind::ScriptStart;
  if (p.tipType == 2) return Kind::Reinstall;
  if (p.tipType == 0) return Kind::DownloadError;
  return Kind::Question;
}

std::string HostStatus::StallReason(const LoadingObserver::Screen& screen,
                                    const std::optional<LoadingObserver::Prompt>& prompt) const {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", o_.stallSeconds);
  // Once the scripts have started, the screen waits for them alone, whatever its text still says.
  std::string missing = StartMissing();
  std::string ran = missing.empty() ? "Main.Start ran" : "no Main.Start ran: " + missing;
  std::string where = !screen.open ? "before the loading screen opened"
                      : (!prompt && ScriptsStarted())
                          ? "waiting for the scripts to send \"updateFinish\" (" + ran +
                                "; the loading screen closes on that notification)"
                      : (screen.stateShown && !screen.stateText.empty()) ? "at \"" + screen.stateText + "\""
                                                                         : "on the loading screen";
  std::string why = "the start-up stalled: nothing changed for " + std::string(seconds) + " s " + where;
  if (prompt) {
    why += " (a prompt waits for an answer: \"" + prompt->text + "\"";
    if (!o_.yes && !o_.stdinTerminal) why += "; stdin is not a terminal, --yes answers OK";
    why += ")";
    if (std::string behind = FailureBehind(*prompt); !behind.empty()) why += ": " + behind;
  } else if (!o_.networkNote.empty()) {
    why += " (waiting for the network: " + o_.networkNote + ")";
  }
  return why;
}

std::string HostStatus::FailureBehind(const LoadingObserver::Prompt& prompt) const {
  switch (promptKind_.value_or(KindOf(prompt))) {
    case Kind::Question:
      return {};
    case Kind::DownloadError:
      return Reason().empty() ? std::string() : "the update failed: " + Reason();
    case Kind::Reinstall:
      return "the server asks for a new installation";
    case Kind::ScriptStart:
      return "the scripts cannot start: " + FirstLine(LuaMain::lastStartFailure.reason);
  }
  return {};
}

void HostStatus::NoAnswer(const LoadingObserver::Prompt& prompt) {
  std::string why = "the start-up stalled: a prompt waits for an answer that cannot come (stdin is at its end; --yes "
                    "answers OK): \"" + prompt.text + "\"";
  if (std::string behind = FailureBehind(prompt); !behind.empty()) why += ": " + behind;
  EndRun(7, why);
}

void HostStatus::Poll() {
  if (int sig = pendingSignal_) {
    pendingSignal_ = 0;
    EndRun(128 + sig, sig == SIGINT ? "interrupted (SIGINT)" : sig == SIGTERM ? "terminated (SIGTERM)" : "stopped by a signal");
    return;
  }
  WriteRepeats(false);
  if (end_) return;
  ApplyFilter();

  // A script start that failed: for good (a script error), or with a retry prompt to come.
  const LuaMain::StartFailure& failure = LuaMain::lastStartFailure;
  if (failure.count != seenStartFailures_) {
    seenStartFailures_ = failure.count;
    if (!failure.retryOffered) {
      EndRun(5, "a script error stopped the start-up: " + FirstLine(failure.reason));
      return;
    }
    scriptRetryPending_ = true;
  }

  LoadingObserver::Screen screen = LoadingObserver::CurrentScreen();
  std::optional<LoadingObserver::Prompt> prompt = LoadingObserver::CurrentPrompt();

  if (screen.open) {
    everOpen_ = true;
    closedReported_ = false;
    std::string text = StatusText(screen);
    if (o_.stderrTerminal) {
      if (text != drawn_ || resized_) {
        drawn_ = text;
        drawnScreen_ = screen;
        Redraw();
      }
    } else {
      std::string state = screen.stateShown ? screen.stateText : std::string();
      int tenth = screen.progressShown ? StatusLine::Percent(screen.progress) / 10 : -1;
      bool promptChanged = prompt != lastPrompt_;
      if (!lastScreen_ || state != lastState_ || tenth != lastTenth_ || promptChanged) Line(text);
      lastState_ = state;
      lastTenth_ = tenth;
    }
    lastScreen_ = screen;
  } else if (everOpen_ && !closedReported_) {
    closedReported_ = true;
    closedOnce_ = true;
    lastScreen_.reset();
    lastTenth_ = -1;
    if (o_.stderrTerminal) {
      Write("\r\033[K");
      drawn_.clear();
    }
    Line("status: loading screen closed");
  }

  // A download held back until the network comes back, which --network none never brings.
  if (!closedOnce_ && !o_.networkNote.empty() && DownloadWaitsForNetwork()) {
    EndRun(7, "the start-up stalled: the download waits for the network to become reachable, which " + o_.networkNote +
                  " never makes it");
    return;
  }

  // The stall watch, until the loading screen has closed once: from then on the game is the
  // scripts'.
  if (!closedOnce_ && o_.stallSeconds > 0) {
    // Wall time, also under the virtual clock: what the start-up waits for (the network, an
    // answer) comes in real time.
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    LoadingObserver::Screen watched = Watched(screen);
    const int64_t steps = DownloadedSteps();
    if (lastChange_ < 0 || watched != watchScreen_ || prompt != watchPrompt_ || steps != watchSteps_) {
      watchScreen_ = watched;
      watchPrompt_ = prompt;
      watchSteps_ = steps;
      lastChange_ = now;
    } else if (now - lastChange_ >= o_.stallSeconds) {
      EndRun(7, StallReason(screen, prompt));
      return;
    }
  }

  if (!prompt) {
    lastPrompt_.reset();
    return;
  }
  if (prompt == lastPrompt_) return;  // handled already (a reinstall prompt stays open)
  lastPrompt_ = prompt;
  promptKind_ = KindOf(*prompt);
  scriptRetryPending_ = false;
  HandlePrompt(*prompt);
}

void HostStatus::Clicked(LoadingObserver::Button button) {
  Kind kind = promptKind_.value_or(Kind::Question);
  std::string error = Reason();
  firstError_.clear();
  lastWarning_.clear();
  LoadingObserver::Click(button);
  if (!engine::Application::isQuitting() || end_) return;
  const LoadingObserver::Prompt& p = *lastPrompt_;
  switch (kind) {
    case Kind::Question:
      end_ = End{0, button == LoadingObserver::Button::Cancel ? "the update was declined; the application quit" : "the application quit"};
      break;
    case Kind::DownloadError:
      end_ = End{4, "the update failed: " + (error.empty() ? "\"" + p.text + "\"" : error)};
      break;
    case Kind::Reinstall:
      end_ = End{4, "the update failed: the server asks for a new installation (\"" + p.text + "\")"};
      break;
    case Kind::ScriptStart:
      end_ = End{5, "the scripts cannot start: " + FirstLine(LuaMain::lastStartFailure.reason)};
      break;
  }
}

void HostStatus::HandlePrompt(const LoadingObserver::Prompt& prompt) {
  Line(PromptText(prompt));
  if (o_.yes) {
    // The same error prompt again and again: after a few answers the run ends with its code.
    if (promptKind_ != Kind::Question && lastAnswered_ && *lastAnswered_ == prompt) {
      if (++sameAnswers_ >= kSameAnswersEnd) {
        std::string why = promptKind_ == Kind::ScriptStart ? "the scripts cannot start: " + FirstLine(LuaMain::lastStartFailure.reason)
                          : !Reason().empty()               ? "the update failed: " + Reason()
                                                            : "the update failed: \"" + prompt.text + "\"";
        EndRun(promptKind_ == Kind::ScriptStart ? 5 : 4,
               why + " (the same prompt answered " + std::to_string(kSameAnswersEnd) + " times)");
        return;
      }
    } else {
      sameAnswers_ = 0;
    }
    lastAnswered_ = prompt;
    std::string label = "OK";
    for (const auto& b : prompt.buttons)
      if (b.button == LoadingObserver::Button::Sure && !b.label.empty()) label = b.label;
    Line("prompt: answered " + label + " (--yes)");
    Clicked(LoadingObserver::Button::Sure);
    return;
  }
  if (o_.stdinTerminal) {
    AskTerminal(prompt);
    return;
  }
  if (StdinAtEnd()) {
    NoAnswer(prompt);
    return;
  }
  Line("lmainapp: the prompt waits for an answer (stdin is not a terminal; --yes answers OK)");
}

void HostStatus::AskTerminal(const LoadingObserver::Prompt& prompt) {
  if (prompt.buttons.empty()) return;
  std::string question = "choose:";
  std::string accepts;
  for (size_t i = 0; i < prompt.buttons.size(); ++i) {
    std::string label = Label(prompt.buttons[i]);
    question += " " + std::to_string(i + 1) + ") " + label;
    accepts += (i == 0 ? "" : i + 1 == prompt.buttons.size() ? " or " : ", ") + std::to_string(i + 1) + " (" + label + ")";
  }
  for (;;) {
    Write((o_.stderrTerminal ? "\r\033[K" : "") + TerminalText::Printable(question, false) + " > ");
    std::string answer;
    bool got = static_cast<bool>(std::getline(std::cin, answer));
    if (!got) Write("\n");
    if (!got && pendingSignal_) {
      std::cin.clear();  // a signal broke the read: the next frame ends the run
      Redraw();
      return;
    }
    Redraw();
    if (!got) {
      NoAnswer(prompt);
      return;
    }
    answer = Trim(answer);
    std::optional<size_t> chosen;
    char* end = nullptr;
    long n = std::strtol(answer.c_str(), &end, 10);
    if (!answer.empty() && *end == '\0' && n >= 1 && n <= static_cast<long>(prompt.buttons.size())) chosen = static_cast<size_t>(n - 1);
    for (size_t i = 0; !chosen && i < prompt.buttons.size(); ++i) {
      const auto& b = prompt.buttons[i];
      if (!answer.empty() && (Lower(answer) == Lower(Label(b)) || Lower(answer) == Lower(ButtonName(b.button)))) chosen = i;
    }
    if (chosen) {
      const auto& b = prompt.buttons[*chosen];
      Line("prompt: answered " + Label(b));
      Clicked(b.button);
      return;
    }
    Line("lmainapp: answer " + accepts + ", by its number or its word");
  }
}
