#pragma once
// What a person would look at on a device, on the terminal: the loading screen's state text,
// progress and download label, and its prompts, answered by the person, by --yes, or left
// waiting. Runs at the start of every frame (a frame hook) and writes every log line.
//
// When stderr is a terminal one status line is redrawn in place under the log lines. Otherwise
// plain lines go out:
//   status: <state text> [##########----------] 50% <download label>
//     at each change of the state text or the prompt and at each tenth of progress
//   status: loading screen closed
//   prompt: <text> [<cancel label>] [<sure label>]
//   prompt: answered <label> (--yes)           prompt: answered <label>
//   lmainapp: the prompt waits for an answer (stdin is not a terminal; --yes answers OK)
#include <optional>
#include <string>

#include "assets/loading/LoadingObserver.h"

class HostStatus {
 public:
  HostStatus(bool yes, bool stdinTerminal, bool stderrTerminal);

  // Adds the frame hook.
  void Install();
  // One look at the screen and the prompt.
  void Poll();
  // Writes one log line (with its line break), keeping the status line below it.
  void WriteLog(const std::string& line);
  // Ends the status line (terminal mode) before the host's last lines.
  void Finish();

  // The status text of a screen, as written in both modes.
  static std::string StatusText(const LoadingObserver::Screen& screen);
  static std::string PromptText(const LoadingObserver::Prompt& prompt);

 private:
  void Write(const std::string& text);
  void Line(const std::string& line);  // a line above the status line
  void Redraw();
  void HandlePrompt(const LoadingObserver::Prompt& prompt);
  void AskTerminal(const LoadingObserver::Prompt& prompt);

  bool yes_;
  bool stdinTerminal_;
  bool stderrTerminal_;
  int hook_ = 0;

  bool everOpen_ = false;
  bool closedReported_ = false;
  std::optional<LoadingObserver::Screen> lastScreen_;
  std::string lastState_;
  int lastTenth_ = -1;
  std::optional<LoadingObserver::Prompt> lastPrompt_;  // the prompt handled, until it goes
  std::string drawn_;                                  // the status line on the terminal now
};
