// The headers of pictures: a picture's kind and stated size come from its header, and sizes
// past the bounds are refused before a decoder sees them; the game's own pictures are inside
// every bound a picture is read within, are of the kind their names say, and the size each
// one's header states is the size its decoder gives it, so that the bounds are checked on
// the sizes the decoders then use.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "engine/asset_dir.h"
#include "engine/packaged_file.h"
#include "sdl/picture_header.h"
#include "sdl/sdl_files.h"
#include "test_support.h"

namespace fg::sdl_test {
namespace {

namespace fs = std::filesystem;

// Each regular file under the pictures folder is read whole within the size limit, has its header
// parsed, and is then decoded by SDL_image, so the header reader is checked against an independent
// answer. The ASSERT lines end the test at the first picture that fails, since the later steps
// need its bytes and its header.
TEST(PackagedPictures, StateTheSizeTheirDecoderGivesAndAreWithinTheBounds) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  int pictures = 0;
  for (const auto& e : fs::recursive_directory_iterator(DefaultAssetDir() / "pictures")) {
    if (!e.is_regular_file()) continue;
    SCOPED_TRACE(e.path().string());
    ++pictures;
    std::string why;
    const std::optional<std::string> bytes = ReadPackagedFile(e.path(), kLargestPictureFile, why);
    ASSERT_TRUE(bytes) << why;
    const std::optional<PictureHeader> header = ReadPictureHeader(*bytes, why);
    ASSERT_TRUE(header) << why;
    EXPECT_EQ(header->kind, PictureKindOfName(e.path().string()));
    // The stream reads straight from the string's memory and takes no copy, so `bytes` has to
    // outlive the decoding. The 1 passed to the load makes it close the stream itself, also when
    // decoding fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    EXPECT_EQ(header->width, decoded->w);
    EXPECT_EQ(header->height, decoded->h);
    SDL_FreeSurface(decoded);
  }
  // Without a least count, an empty or wrong folder would run the loop no times and pass with
  // nothing checked.
  EXPECT_GT(pictures, 100);
}



// Most significant byte first, the order PNG uses for its numbers: 30000 is 0x7530 and gives the
// bytes 00 00 75 30. The braces build the string from four characters, so zero bytes are kept and
// the length is 4 for any value.
std::string Big32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// A signature and one header chunk, 33 bytes in all: 8 of signature, 4 of length, 4 of type, 13 of
// content and 4 of checksum. The length given for each literal keeps the zero bytes inside it. The
// checksum is plain zero, not computed, so the accepted cases hold only while the header reader
// does not verify it.
std::string Png(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(w) + Big32(h) + std::string("\x08\x06\0\0\0", 5) +
         Big32(0);
}

// A JPEG's start, an application segment, fill bytes and a frame header of marker `sof`.
std::string Jpeg(unsigned sof, unsigned w, unsigned h) {
  // The segment's length, 0x0010, counts its own two bytes: 2 + 5 for the name with its zero + 9
  // of filler = 16. A reader that skips by this length lands exactly on the frame's first 0xFF.
  const std::string app = std::string("\xFF\xE0\x00\x10JFIF\0", 9) + std::string(9, '\x01');
  // The last 0xFF belongs to the marker, and the two before it are fill bytes a reader must step
  // over. The length of 17 covers itself (2), the precision (1), height and width (4), the
  // component count (1) and three components of 3 bytes. Height comes before width, the reverse of
  // PNG, which is why the cases use unequal sides.
  const std::string frame = {'\xFF', '\xFF', '\xFF', static_cast<char>(sof), 0, 17, 8, static_cast<char>(h >> 8),
                             static_cast<char>(h), static_cast<char>(w >> 8), static_cast<char>(w), 3};
  // The 12 bytes at the end supply the nine component bytes that the frame's length promises.
  return std::string("\xFF\xD8", 2) + app + frame + std::string(12, '\x11');
}

// A case with a kind must be accepted with this width and height. In a case without one the sizes
// are not looked at, and `refused` has to appear somewhere in the reason given.
struct HeaderCase {
  const char* what;
  std::string bytes;
  std::optional<PictureKind> kind;  // nothing: refused
  int width, height;
  const char* refused;
};
// GoogleTest finds this by the argument's namespace and prints the case's name with it, in place
// of a dump of the struct's bytes.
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
    // The message is evaluated only when the check fails, which is when the header does hold a
    // value, so reading through it here is valid.
    EXPECT_FALSE(header) << header->width << "x" << header->height;
    EXPECT_NE(why.find(c.refused), std::string::npos) << why;
  }
}

using K = PictureKind;
// 8192 x 8192 is 67,108,864 pixels, exactly 64 x 1024 x 1024, so that square meets both bounds at
// once and is still accepted.
const char* kTooLarge = "larger than 8192 on a side or 64 M pixels";

// A length of 0xFFFFFFFF would wrap in 32-bit sums (adding 12 gives 11), so that case shows the
// bound check does not overflow. The PNG cut to 20 bytes ends after its width, and the JPEG cut to
// 25 ends one byte into the frame's length.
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
    test::NameByWhat);

// A picture file's name says which kind it is read as; a name of any other kind is none.
TEST(PictureHeaders, AFileNameGivesTheKindItIsReadAs) {
  // Letter case does not matter, and only the last extension counts: "glass.png.svg" is no PNG,
  // and "pictures/ui/png" has no extension at all.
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
}  // namespace fg::sdl_test
