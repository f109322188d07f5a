#pragma once
// What every suite's tests share (the core's, the SDL backend's and the game's): a case's
// name made of its description, a temporary folder of a test's own, and a file's text read
// and written whole. Nothing here knows
// the engine, SDL or the game.
#include <stdlib.h>
#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace fg::test {

// A test case's name made of its description: "a FIFO in place of a font" becomes
// "a_FIFO_in_place_of_a_font".
inline std::string CaseName(std::string what) {
  for (char& ch : what)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return what;
}

// A file's bytes as they are; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes `text` as the whole of the file.
inline void WriteFileText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// While it lives, the files this process writes end at `bytes` (0: at whatever limit there
// was), and a write past that end fails instead of ending the process (SIGXFSZ ignored);
// both are put back as they were when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ok_ = ::getrlimit(RLIMIT_FSIZE, &before_) == 0;
    rlimit cut = before_;
    if (bytes) cut.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &cut) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit before_{};
  void (*oldHandler_)(int);
  bool ok_ = false;
};

// The name generator of a table whose cases carry their description in `what`:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(kCases), test::NameByWhat).
inline constexpr auto NameByWhat = [](const auto& info) { return CaseName(info.param.what); };

// An empty folder of its own, made by the system under the temporary folder, removed with
// what it holds when it goes. Its name is short, so that a socket made in it fits a socket's
// address.
class TempFolder {
 public:
  TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "fg-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    path = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path path;
};

}  // namespace fg::test
