#pragma once
// What a person would look at on a device, on the terminal: the loading screen's state text,
// progress and download label, and its prompts, answered by the person, by --yes, or left
// waiting. Runs at the start of every frame (a frame hook) and writes every log line. It also
// decides the ends of a run that the application does not report itself: a stalled start-up (or
// a download that waits for a network --network none keeps away), a script error that stopped
// it (or, with --exit-on-script-error, one after it), an error prompt that ended it, a signal.
//
// When stderr is a terminal one status line, fitted to the terminal's width, is redrawn in place
// under the log lines. Otherwise plain lines go out:
//   status: <state text> [##########----------] 50% <download label>
//     at each change of the state text or the prompt and at each tenth of progress
//   status: loading screen closed
//   prompt: <text> [<cancel label>] [<sure label>]
//   prompt: answered <label> (--yes)           prompt: answered <label>
//   lmainapp: the prompt waits for an answer (stdin is not a terminal; --yes answers OK)
// A prompt that stdin, at its end, cannot answer ends the run at once (7).
#include <csignal>
#include <optional>
#include <string>

#include "app/lmainapp/LogRepeats.h"
#include "assets/loading/LoadingObserver.h"
#include "engine/runtime/Debug.h"

class HostStatus {
 public:
  struct Options {
    bool yes = false;
    bool stdinTerminal = false;
    bool stderrTerminal = false;
    bool verbose = false;
    double stallSeconds = 120;  // 0: never
    std::string networkNote;    // why the network never answers ("--network none"), or empty
    bool exitOnScriptError = false;  // end with 5 at the first uncaught script error after the start
  };

  // How the host ends a run it decided to end: the exit code and the reason.
  struct End {
    int code = 0;
    std::string why;
  };

  explicit HostStatus(Options o);
  // Leaves the frame hooks if Finish did not run (the hook calls this object).
  ~HostStatus();
  HostStatus(const HostStatus&) = delete;
  HostStatus& operator=(const HostStatus&) = delete;

  // Adds the frame hook, and from then on applies the game's log filter itself.
  void Install();
  // One look at the screen and the prompt.
  void Poll();
  // Writes one log entry (its line with the line break) when the game's filter lets it through,
  // keeping the status line below it; repeats of one entry are collapsed (LogRepeats, on the
  // wall clock, also under --fast).
  void WriteLog(const std::string& line, engine::LogType type);
  // Writes a line whatever the filter (the scripts' print, the host's own lines).
  void WriteLine(const std::string& line);
  // Ends the status line (terminal mode) before the host's last lines.
  void Finish();

  // The end decided so far, if any.
  const std::optional<End>& end() const { return end_; }

  // Called from a signal handler: the next frame ends the run in order.
  static void OnSignal(int signal) { pendingSignal_ = signal; }
  static void OnResize(int) { resized_ = 1; }

  // The status text of a screen, whole (StatusLine; a terminal's line is fitted to its width).
  static std::string StatusText(const LoadingObserver::Screen& screen);
  static std::string PromptText(const LoadingObserver::Prompt& prompt);

 private:
  // What a prompt is about, and so which end its quitting gives.
  enum class Kind { Question, DownloadError, Reinstall, ScriptStart };

  void Write(const std::string& text);
  void Line(const std::string& line);  // a line above the status line
  void Redraw();
  void HandlePrompt(const LoadingObserver::Prompt& prompt);
  void AskTerminal(const LoadingObserver::Prompt& prompt);
  void Clicked(LoadingObserver::Button button);
  void EndRun(int code, const std::string& why);
  Kind KindOf(const LoadingObserver::Prompt& prompt) const;
  std::string StallReason(const LoadingObserver::Screen& screen, const std::optional<LoadingObserver::Prompt>& prompt) const;
  int Columns();
  void ApplyFilter();
  void WriteRepeats(bool all);
  std::string Reason() const;  // of a failure: the first error, else the last warning
  // The failure a prompt stands for, as the run's last line names it ("the update failed: ..."),
  // empty for a question.
  std::string FailureBehind(const LoadingObserver::Prompt& prompt) const;
  // Ends the run: the prompt waits for an answer that stdin, at its end, cannot bring.
  void NoAnswer(const LoadingObserver::Prompt& prompt);

  Options o_;
  int hook_ = 0;

  bool everOpen_ = false;
  bool closedOnce_ = false;
  bool closedReported_ = false;
  std::optional<LoadingObserver::Screen> lastScreen_;
  std::string lastState_;
  int lastTenth_ = -1;
  std::optional<LoadingObserver::Prompt> lastPrompt_;  // the prompt handled, until it goes
  std::string drawn_;                                  // the status line (uncut)
  std::optional<LoadingObserver::Screen> drawnScreen_;  // what it shows
  int columns_ = 0;                                    // 0: not read yet

  // The stall watch: the last change of the screen or the prompt, in wall-clock seconds.
  std::optional<LoadingObserver::Screen> watchScreen_;
  std::optional<LoadingObserver::Prompt> watchPrompt_;
  int64_t watchSteps_ = -1;  // the bulk download's bytes in 64 KiB steps
  double lastChange_ = -1;

  int seenStartFailures_ = 0;
  bool scriptRetryPending_ = false;  // the next prompt is the retry of a failed script start
  std::optional<Kind> promptKind_;   // of the prompt handled
  std::optional<LoadingObserver::Prompt> lastAnswered_;
  int sameAnswers_ = 0;
  std::string firstError_;   // since the last answer
  std::string lastWarning_;  // since the last answer
  engine::LogType shownFilter_ = engine::LogType::Log;  // the game's log filter
  LogRepeats repeats_;

  std::optional<End> end_;

  static inline volatile std::sig_atomic_t pendingSignal_ = 0;
  static inline volatile std::sig_atomic_t resized_ = 0;
};
