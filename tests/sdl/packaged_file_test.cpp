// Reading packaged files: only regular files are read, within their bound, and anything
// else is refused by name without being waited on, each refusal told apart.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/packaged_file.h"
#include "sdl/sdl_files.h"
#include "test_support.h"

namespace fg::sdl_test {
namespace {

namespace fs = std::filesystem;

using R = FileRead::Outcome;
// make is given a path where nothing exists yet and puts there what the case is about, or leaves
// it empty. Cases that are read omit outcome and get R::Read.
struct ReadCase {
  const char* what;
  std::function<void(const fs::path& file)> make;
  std::size_t largest;
  const char* refused;  // nullptr: read, holding "0123456789"
  R outcome = R::Read;
};

// The bound is inclusive: ten bytes are read with a bound of 10 and refused with 9. A FIFO without
// a writer can block a plain open, and /dev/zero never ends, so a reader that did not check the
// kind of file first could hang here.
TEST(PackagedFile, ReadsOnlyARegularFileWithinItsBound) {
  const std::string ten = "0123456789";
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before it is read.
  auto text = [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << ten; };
  const std::vector<ReadCase> cases = {
      {"a regular file", text, 100, nullptr},
      {"a file at its bound", text, 10, nullptr},
      {"a file past its bound", text, 9, "larger than 9 bytes", R::TooLarge},
      {"a link to a regular file", [&](const fs::path& f) {
         // += changes the path in place, so a copy is extended: "f" becomes "f.real" beside it.
         text(fs::path(f) += ".real");
         fs::create_symlink(fs::path(f) += ".real", f);
       }, 100, nullptr},
      {"nothing", [](const fs::path&) {}, 100, "no such file", R::Missing},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, 100, "is a folder, not a regular file",
       R::NotAFile},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, 100, "is a FIFO, not a regular file",
       R::NotAFile},
      {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 100,
       "is a character device, not a regular file", R::NotAFile},
      {"a socket", [](const fs::path& f) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // At most one byte less than the array is copied; address was zeroed, so the last byte
         // still ends the string.
         f.string().copy(address.sun_path, sizeof address.sun_path - 1);
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         // bind creates the socket's file, which stays in the folder after the descriptor is
         // closed.
         ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       }, 100, "is a socket, not a regular file", R::NotAFile},
      {"a link to itself", [](const fs::path& f) { fs::create_symlink(f, f); }, 100,
       "is a loop of links, not a regular file", R::NotAFile},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop so that each case makes its "f" in a folder of its own.
    test::TempFolder dir;
    const fs::path file = dir.path / "f";
    c.make(file);
    const FileRead read = ReadPackagedFile(file, c.largest);
    EXPECT_EQ(read.outcome, c.outcome) << read.why;
    if (!c.refused) {
      EXPECT_EQ(read.bytes, ten);
    } else {
      EXPECT_NE(read.why.find(c.refused), std::string::npos) << read.why;
    }
  }
}

TEST(PackagedFile, AVeryLongNameIsRefusedAndShownCutShort) {
  // 5 + 100000 + 9 characters give the 100014 that the shown name reports. Its beginning and end
  // are kept and the middle is dropped.
  const std::string name = "/tmp/" + std::string(100000, 'a') + "/end.json";
  std::string why;
  EXPECT_FALSE(ReadPackagedFile(name, 100, why));
  EXPECT_EQ(why, "the name is too long");
  const std::string shown = ShownFileName(name);
  EXPECT_LT(shown.size(), 300u);
  EXPECT_EQ(shown.rfind("/tmp/aaa", 0), 0u) << shown;
  EXPECT_NE(shown.find("aaa/end.json (100014 characters)"), std::string::npos) << shown;
  EXPECT_EQ(ShownFileName("pictures/ui/glass.png"), "pictures/ui/glass.png");
}

}  // namespace
}  // namespace fg::sdl_test
