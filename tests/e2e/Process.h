#pragma once
// A child process of the end-to-end tests: started with its output in files, waited for with a
// time-out, stopped by signal.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    Kill();
    CloseStdin();
  }

  // Starts exe with args; stdout and stderr go to the two files (created or truncated), stdin
  // reads /dev/null, or with openStdin a pipe held open (and never written) until the process
  // ends. Throws when the program cannot be started.
  void Start(const std::string& exe, const std::vector<std::string>& args, const std::string& outFile,
             const std::string& errFile, bool openStdin = false) {
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    CloseStdin();
    int in[2] = {-1, -1};
    if (openStdin && ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for " + exe);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (openStdin) posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (openStdin) {
      ::close(in[0]);
      stdinWrite_ = in[1];
    }
    if (rc != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + exe);
    }
    code_.reset();
  }

  bool running() {
    Poll();
    return pid_ > 0 && !code_;
  }

  // The exit code (128 + signal when killed), or none when it did not end within the time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Poll();
    return code_;
  }

  // SIGTERM, then SIGKILL after a second; returns the exit code.
  std::optional<int> Stop() {
    if (!running()) return code_;
    ::kill(pid_, SIGTERM);
    if (auto c = Wait(std::chrono::seconds(5))) return c;
    Kill();
    return code_;
  }

  pid_t pid() const { return pid_; }

  // Sends sig; false when the process is not running.
  bool Signal(int sig) { return running() && ::kill(pid_, sig) == 0; }

  void Kill() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    Record(status);
  }

 private:
  void Poll() {
    if (pid_ <= 0 || code_) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) Record(status);
  }
  void CloseStdin() {
    if (stdinWrite_ >= 0) ::close(stdinWrite_);
    stdinWrite_ = -1;
  }
  void Record(int status) {
    CloseStdin();
    if (WIFEXITED(status)) code_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) code_ = 128 + WTERMSIG(status);
    else code_ = -1;
  }

  pid_t pid_ = -1;
  int stdinWrite_ = -1;
  std::optional<int> code_;
};

}  // namespace e2e
