#pragma once
// The built game program, run as a player's machine runs it, with what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fg::test {

// A file's bytes as they are; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ProgramRun {
  int status = -1;  // the exit status, -1 when it did not exit
  std::string out;
  std::string err;
};

// The program with `arguments` as a shell reads them (so that a test can hand it an empty
// argument as '').
inline ProgramRun RunProgramShell(const std::string& arguments) {
  // Its output goes to a folder of its own: a test's TempDir is named by the test, and the
  // program may be writing into it.
  static int runs = 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("fruitglass-program-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
  std::filesystem::create_directories(dir);
  const std::filesystem::path out = dir / "out";
  const std::filesystem::path err = dir / "err";
  const std::string command = std::string("'") + FG_GAME_PROGRAM + "' " + arguments + " >'" + out.string() +
                              "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.out = ReadFileText(out);
  run.err = ReadFileText(err);
  std::filesystem::remove_all(dir);
  return run;
}

// The program with these arguments, each passed as it is.
inline ProgramRun RunProgram(const std::vector<std::string>& args) {
  std::string arguments;
  for (const std::string& a : args) arguments += (arguments.empty() ? "'" : " '") + a + "'";
  return RunProgramShell(arguments);
}

}  // namespace fg::test
