#pragma once
// The built game program, run as a player's machine runs it, with what it printed.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace fg::test {

// What a run said beyond its [info] lines (those tell what it did, the screenshot it wrote
// or the renderer its window took): its warnings and errors, each with its newline.
inline std::string WarningsAndErrors(const std::string& err) {
  std::string kept;
  for (std::size_t at = 0; at < err.size();) {
    const std::size_t end = std::min(err.find('\n', at), err.size() - 1) + 1;
    if (err.compare(at, 7, "[info] ") != 0) kept.append(err, at, end - at);
    at = end;
  }
  return kept;
}

struct ProgramRun {
  int status = -1;  // the exit status, -1 when it did not exit
  int signal = 0;   // the signal that ended it, 0 when none did
  bool killed = false;  // it was still running when its time was up, and was killed
  long peakKilobytes = 0;  // the most memory it held at once (its peak resident size)
  std::string out;
  std::string err;
};

// The program started with these arguments, each passed as it is, beside the caller.
class StartedProgram {
 public:
  explicit StartedProgram(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {FG_GAME_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const std::string out = (output_.path / "out").string(), err = (output_.path / "err").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  ~StartedProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // What it has written to stderr so far.
  std::string ErrSoFar() const { return ReadFileText(output_.path / "err"); }

  // Sends it a signal, while it runs.
  void Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
  }

  // Waits for it to end; one still running after `seconds` is killed.
  ProgramRun Wait(double seconds) {
    ProgramRun run;
    if (pid_ <= 0) return run;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int raw = 0;
    pid_t ended = 0;
    struct rusage usage{};
    while ((ended = ::wait4(pid_, &raw, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
      ::kill(pid_, SIGKILL);
      ::wait4(pid_, &raw, 0, &usage);
      run.killed = true;
    }
    run.peakKilobytes = usage.ru_maxrss;
    pid_ = -1;
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw) && !run.killed) run.signal = WTERMSIG(raw);
    run.out = ReadFileText(output_.path / "out");
    run.err = ReadFileText(output_.path / "err");
    return run;
  }

 private:
  // What it prints goes to a folder of its own: the test's folder may be the program's to
  // write into.
  TempFolder output_;
  pid_t pid_ = -1;
};

// The program with `arguments` as a shell reads them (so that a test can hand it an empty
// argument as '').
inline ProgramRun RunProgramShell(const std::string& arguments) {
  const TempFolder output;
  const std::filesystem::path out = output.path / "out";
  const std::filesystem::path err = output.path / "err";
  const std::string command = std::string("'") + FG_GAME_PROGRAM + "' " + arguments + " >'" + out.string() +
                              "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.out = ReadFileText(out);
  run.err = ReadFileText(err);
  return run;
}

// The program with these arguments, each passed as it is; one still running after
// `seconds` is killed.
inline ProgramRun RunProgram(const std::vector<std::string>& args, double seconds = 600) {
  return StartedProgram(args).Wait(seconds);
}

}  // namespace fg::test
