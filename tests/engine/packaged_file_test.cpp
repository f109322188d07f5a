// Reading packaged files and the headers of pictures: only regular files are read, within
// their bound, and anything else is refused by name without being waited on, each refusal
// told apart; a picture's kind and stated size come from its header, and sizes past the
// bounds are refused before a decoder sees them.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/packaged_file.h"
#include "sdl/picture_header.h"
#include "sdl/sdl_files.h"

namespace fg::engine_test {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path;
  Folder() {
    // Short, so that a socket's name fits its address.
    char name[] = "/tmp/fgpkXXXXXX";
    path = ::mkdtemp(name);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

using R = FileRead::Outcome;
struct ReadCase {
  const char* what;
  std::function<void(const fs::path& file)> make;
  std::size_t largest;
  const char* refused;  // nullptr: read, holding "0123456789"
  R outcome = R::Read;
};

TEST(PackagedFile, ReadsOnlyARegularFileWithinItsBound) {
  const std::string ten = "0123456789";
  auto text = [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << ten; };
  const std::vector<ReadCase> cases = {
      {"a regular file", text, 100, nullptr},
      {"a file at its bound", text, 10, nullptr},
      {"a file past its bound", text, 9, "larger than 9 bytes", R::TooLarge},
      {"a link to a regular file", [&](const fs::path& f) {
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
         f.string().copy(address.sun_path, sizeof address.sun_path - 1);
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       }, 100, "is a socket, not a regular file", R::NotAFile},
      {"a link to itself", [](const fs::path& f) { fs::create_symlink(f, f); }, 100,
       "is a loop of links, not a regular file", R::NotAFile},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir;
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

// ---------------------------------------------------------------- picture headers

std::string Big32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Png(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(w) + Big32(h) + std::string("\x08\x06\0\0\0", 5) +
         Big32(0);
}

// A JPEG's start, an application segment, fill bytes and a frame header of marker `sof`.
std::string Jpeg(unsigned sof, unsigned w, unsigned h) {
  const std::string app = std::string("\xFF\xE0\x00\x10JFIF\0", 9) + std::string(9, '\x01');
  const std::string frame = {'\xFF', '\xFF', '\xFF', static_cast<char>(sof), 0, 17, 8, static_cast<char>(h >> 8),
                             static_cast<char>(h), static_cast<char>(w >> 8), static_cast<char>(w), 3};
  return std::string("\xFF\xD8", 2) + app + frame + std::string(12, '\x11');
}

struct HeaderCase {
  const char* what;
  std::string bytes;
  std::optional<PictureKind> kind;  // nothing: refused
  int width, height;
  const char* refused;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class PictureHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaders, GiveTheStatedSizeOrARefusal) {
  const HeaderCase& c = GetParam();
  std::string why;
  const std::optional<PictureHeader> header = ReadPictureHeader(c.bytes, why);
  if (c.kind) {
    ASSERT_TRUE(header) << why;
    EXPECT_EQ(header->kind, *c.kind);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  } else {
    EXPECT_FALSE(header) << header->width << "x" << header->height;
    EXPECT_NE(why.find(c.refused), std::string::npos) << why;
  }
}

using K = PictureKind;
const char* kTooLarge = "larger than 8192 on a side or 64 M pixels";

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureHeaders,
    ::testing::Values(
        HeaderCase{"a small PNG", Png(3, 2), K::Png, 3, 2, ""},
        HeaderCase{"a PNG at the largest square", Png(8192, 8192), K::Png, 8192, 8192, ""},
        HeaderCase{"a PNG a pixel too wide", Png(8193, 1), std::nullopt, 0, 0, "a size of 8193x1, larger than"},
        HeaderCase{"a PNG of 30000x30000", Png(30000, 30000), std::nullopt, 0, 0, kTooLarge},
        HeaderCase{"a PNG of no width", Png(0, 5), std::nullopt, 0, 0, "states no size"},
        HeaderCase{"a PNG cut inside its header", Png(3, 2).substr(0, 20), std::nullopt, 0, 0, "damaged PNG header"},
        HeaderCase{"a PNG whose first chunk is not its header", std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IDAT" +
                                                                  std::string(17, '\0'),
                   std::nullopt, 0, 0, "damaged PNG header"},
        HeaderCase{"a PNG with its image data after the header", Png(3, 2) + Big32(2) + "IDAT" + "xx" + Big32(0) +
                                                                     Big32(0) + "IEND" + Big32(0),
                   K::Png, 3, 2, ""},
        HeaderCase{"a PNG whose image data is stated longer than the file",
                   Png(160, 160) + Big32(0xFFFFF3) + "IDAT" + std::string(600, 'x'), std::nullopt, 0, 0,
                   "a chunk runs past the end of the file"},
        HeaderCase{"a PNG stating a chunk of 4 GB", Png(3, 2) + Big32(0xFFFFFFFF) + "IDAT" + std::string(8, 'x'),
                   std::nullopt, 0, 0, "a chunk runs past the end of the file"},
        HeaderCase{"a PNG cut inside a chunk's length", Png(3, 2) + std::string("\0\0", 2), std::nullopt, 0, 0,
                   "a chunk runs past the end of the file"},
        HeaderCase{"a JPEG", Jpeg(0xC0, 1080, 1920), K::Jpeg, 1080, 1920, ""},
        HeaderCase{"a progressive JPEG", Jpeg(0xC2, 640, 480), K::Jpeg, 640, 480, ""},
        HeaderCase{"a JPEG of 30000x30000", Jpeg(0xC0, 30000, 30000), std::nullopt, 0, 0, kTooLarge},
        HeaderCase{"a JPEG whose height comes later", Jpeg(0xC0, 640, 0), std::nullopt, 0, 0, "states no size"},
        HeaderCase{"a JPEG whose scan starts before its frame header", std::string("\xFF\xD8\xFF\xDA\x00\x08", 6) + std::string(12, '\0'),
                   std::nullopt, 0, 0, "the JPEG states no size"},
        HeaderCase{"a JPEG cut short", Jpeg(0xC0, 640, 480).substr(0, 25), std::nullopt, 0, 0, "damaged JPEG header"},
        HeaderCase{"a JPEG with a segment of no length", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6) + std::string(12, '\0'),
                   std::nullopt, 0, 0, "damaged JPEG header"},
        HeaderCase{"a BMP", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x40\0\0\0\x20\0\0\0", 12),
                   std::nullopt, 0, 0, "not a PNG or JPEG picture"},
        HeaderCase{"an SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"2\"></svg>", std::nullopt, 0,
                   0, "not a PNG or JPEG picture"},
        HeaderCase{"a GIF", "GIF89a" + std::string(20, '\0'), std::nullopt, 0, 0, "not a PNG or JPEG picture"},
        HeaderCase{"nothing", "", std::nullopt, 0, 0, "not a PNG or JPEG picture"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A picture file's name says which kind it is read as; a name of any other kind is none.
TEST(PictureHeaders, AFileNameGivesTheKindItIsReadAs) {
  const std::pair<const char*, std::optional<PictureKind>> cases[] = {
      {"pictures/ui/glass.png", K::Png},         {"pictures/background/default.jpg", K::Jpeg},
      {"Photo.JPEG", K::Jpeg},                   {"ICON.Png", K::Png},
      {"pictures/ui/glass.svg", std::nullopt},   {"shot.bmp", std::nullopt},
      {"pictures/ui/png", std::nullopt},         {"glass.png.svg", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(PictureKindOfName(name), kind) << name;
}

}  // namespace
}  // namespace fg::engine_test
