// Reading packaged files and the headers of pictures: only regular files are read, within
// their bound, and anything else is refused by name without being waited on; a picture's
// kind and stated size come from its header, and sizes and vector pictures past the bounds
// are refused before a decoder sees them.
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
#include "sdl/picture_header.h"
#include "test_support.h"

namespace fg::engine_test {
namespace {

namespace fs = std::filesystem;

struct ReadCase {
  const char* what;
  // Puts the thing to be read at `file`, a path where nothing exists yet; the case "nothing"
  // leaves it that way.
  std::function<void(const fs::path& file)> make;
  // The bound in bytes, itself allowed: the ten-byte file is read with 10 and refused with 9.
  std::size_t largest;
  const char* refused;  // nullptr: read, holding "0123456789"
};

TEST(PackagedFile, ReadsOnlyARegularFileWithinItsBound) {
  const std::string ten = "0123456789";
  // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before anything reads it.
  auto text = [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << ten; };
  const std::vector<ReadCase> cases = {
      {"a regular file", text, 100, nullptr},
      {"a file at its bound", text, 10, nullptr},
      {"a file past its bound", text, 9, "larger than 9 bytes"},
      {"a link to a regular file", [&](const fs::path& f) {
         // += extends the last name without a separator, giving "f.real" beside "f"; /= would name
         // a child of "f" instead.
         text(fs::path(f) += ".real");
         fs::create_symlink(fs::path(f) += ".real", f);
       }, 100, nullptr},
      {"nothing", [](const fs::path&) {}, 100, "no such file"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, 100, "is a folder, not a regular file"},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, 100, "is a FIFO, not a regular file"},
      {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 100,
       "is a character device, not a regular file"},
      {"a socket", [](const fs::path& f) {
         // The braces zero the whole address. string::copy adds no terminator, so the path relies
         // on these zeros and on the last byte being left out of the copy.
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         f.string().copy(address.sun_path, sizeof address.sun_path - 1);
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         // bind is what creates the socket's entry in the folder. Closing the descriptor does not
         // remove that entry, so the reader still finds a socket there.
         ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       }, 100, "is a socket, not a regular file"},
      {"a link to itself", [](const fs::path& f) { fs::create_symlink(f, f); }, 100, "Too many levels of symbolic links"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so each case gets a folder of its own and the name "f" is free
    // again.
    test::TempFolder dir;
    const fs::path file = dir.path / "f";
    // An ASSERT that fails inside make returns from that lambda alone; the read below still runs.
    c.make(file);
    std::string why;
    const std::optional<std::string> bytes = ReadPackagedFile(file, c.largest, why);
    if (!c.refused) {
      ASSERT_TRUE(bytes) << why;
      EXPECT_EQ(*bytes, ten);
    } else {
      EXPECT_FALSE(bytes);
      // Looks for a part of the reason, so the wording around it is free to change; the full
      // reason is printed on failure.
      EXPECT_NE(why.find(c.refused), std::string::npos) << why;
    }
  }
}

TEST(PackagedFile, AVeryLongNameIsRefusedAndShownCutShort) {
  // 5 characters of "/tmp/", 100000 of 'a' and 9 of "/end.json" make the 100014 that the shortened
  // name has to state below.
  const std::string name = "/tmp/" + std::string(100000, 'a') + "/end.json";
  std::string why;
  EXPECT_FALSE(ReadPackagedFile(name, 100, why));
  EXPECT_EQ(why, "the name is too long");
  const std::string shown = ShownFileName(name);
  EXPECT_LT(shown.size(), 300u);
  // rfind with position 0 can match at the start alone, so this is a "starts with" check that does
  // not search the rest.
  EXPECT_EQ(shown.rfind("/tmp/aaa", 0), 0u) << shown;
  // The end of the name survives the cut, because it tells which file was meant, followed by the
  // length of the whole name.
  EXPECT_NE(shown.find("aaa/end.json (100014 characters)"), std::string::npos) << shown;
  EXPECT_EQ(ShownFileName("pictures/ui/glass.svg"), "pictures/ui/glass.svg");
}

// ---------------------------------------------------------------- picture headers

std::string Big32(std::uint32_t v) {
  // Most significant byte first, the order PNG uses; each cast keeps the low eight bits. 8193 is
  // 0x2001 and becomes 00 00 20 01.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Least significant byte first, the order BMP uses: 40 becomes 28 00 00 00 in hex.
std::string Little32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The signature and the first chunk, with no image data after them. The chunk's length of 13 is
// two sizes of 4 bytes and the 5 bytes behind them. The width sits at bytes 16 to 19 and the
// height at 20 to 23, so the case cut to 20 bytes has a width but no height.
std::string Png(std::uint32_t w, std::uint32_t h) {
  // The explicit lengths matter: the five-byte literal contains zeros, at which a plain C string
  // would end. The last four zero bytes fill the place of the chunk's checksum.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(w) + Big32(h) + std::string("\x08\x06\0\0\0", 5) +
         Big32(0);
}

// A JPEG's start, an application segment, fill bytes and a frame header of marker `sof`.
std::string Jpeg(unsigned sof, unsigned w, unsigned h) {
  // The segment's length, 0x0010 or 16, counts its own two bytes, the five of "JFIF" with its zero
  // and the nine that follow. A wrong sum would send a reader that skips by length past the frame
  // header.
  const std::string app = std::string("\xFF\xE0\x00\x10JFIF\0", 9) + std::string(9, '\x01');
  // Three 0xFF in a row: two are fill, the third belongs to the marker. Height comes before width,
  // both big-endian. The length 17 is 2 for itself, 6 up to the component count and 3 for each of
  // 3 components; those 9 bytes come from the filler appended below.
  const std::string frame = {'\xFF', '\xFF', '\xFF', static_cast<char>(sof), 0, 17, 8, static_cast<char>(h >> 8),
                             static_cast<char>(h), static_cast<char>(w >> 8), static_cast<char>(w), 3};
  // Two bytes of start and 18 of segment put the frame header at byte 20, so the case cut to 25
  // bytes ends halfway through the frame's length.
  return std::string("\xFF\xD8", 2) + app + frame + std::string(12, '\x11');
}

// `info` is the stated size of the information header, which decides how the sizes behind it are
// stored.
std::string Bmp(std::uint32_t info, std::int32_t w, std::int32_t h) {
  // The file header is 14 bytes: "BM" and twelve that are left zero here.
  std::string b = "BM" + std::string(12, '\0') + Little32(info);
  // The 12-byte header stores its sizes in 16 bits each, so 300 becomes 2C 01; 4 + 2 + 2 + 4 bytes
  // fill it exactly.
  if (info == 12) return b + std::string{static_cast<char>(w), static_cast<char>(w >> 8), static_cast<char>(h), static_cast<char>(h >> 8)} + std::string(4, '\0');
  // The casts keep the bits of a negative size: -32 is written as E0 FF FF FF, and the reader must
  // take it as a height of 32 stored top row first. The bytes fill a header of 40; the case that
  // states 124 gets no more than these and is still read.
  return b + Little32(static_cast<std::uint32_t>(w)) + Little32(static_cast<std::uint32_t>(h)) + std::string(28, '\0');
}

// Puts a declaration and a comment holding a tag-like "<comment>" before the root, so the accepted
// cases also show that the search for the root passes over both. `root` is the text of the root's
// further attributes.
std::string Svg(const std::string& root, const std::string& body = "") {
  return "<?xml version=\"1.0\"?>\n<!-- a <comment> -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body +
         "</svg>";
}

// `count` elements, each a path of `numbers` numbers.
std::string Paths(int count, int numbers) {
  // The root counts as an element too: 1023 paths and the root make the 1024 allowed, and 1024
  // paths are one too many.
  std::string body;
  for (int e = 0; e < count; ++e) {
    // "M0 0" supplies the first two numbers. The fill is chosen with care: taken for a number,
    // 1e9999 would be beyond the limit, so the accepted cases show that a colour is not read as
    // one.
    body += "<path fill=\"#1e9999\" d=\"M0 0";
    // Adds the remaining numbers in pairs, so `numbers` should be even: 4096 gives 2047 pairs
    // after the first. The remainders keep the values below 97, so a case trips the limit on count
    // and not the one on size.
    for (int i = 0; i < numbers - 2; i += 2) body += " L" + std::to_string(i % 97) + " " + std::to_string(i % 89);
    body += "\"/>";
  }
  return body;
}

struct HeaderCase {
  const char* what;
  std::string bytes;
  // Also selects the branch of the test: with a kind the sizes are compared and `refused` goes
  // unused, without one it is the other way round.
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
    // Has to be an ASSERT, as the lines below dereference the header.
    ASSERT_TRUE(header) << why;
    EXPECT_EQ(header->kind, *c.kind);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  } else {
    // The streamed text is evaluated only when the check fails, which means the header is there,
    // so an empty optional is not dereferenced.
    EXPECT_FALSE(header) << header->width << "x" << header->height;
    EXPECT_NE(why.find(c.refused), std::string::npos) << why;
  }
}

using K = PictureKind;
// The largest square meets both bounds at once: 8192 * 8192 is 67108864, or 64 * 1024 * 1024.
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
        HeaderCase{"a JPEG", Jpeg(0xC0, 1080, 1920), K::Jpeg, 1080, 1920, ""},
        HeaderCase{"a progressive JPEG", Jpeg(0xC2, 640, 480), K::Jpeg, 640, 480, ""},
        HeaderCase{"a JPEG of 30000x30000", Jpeg(0xC0, 30000, 30000), std::nullopt, 0, 0, kTooLarge},
        HeaderCase{"a JPEG whose height comes later", Jpeg(0xC0, 640, 0), std::nullopt, 0, 0, "states no size"},
        HeaderCase{"a JPEG whose scan starts before its frame header", std::string("\xFF\xD8\xFF\xDA\x00\x08", 6) + std::string(12, '\0'),
                   std::nullopt, 0, 0, "the JPEG states no size"},
        HeaderCase{"a JPEG cut short", Jpeg(0xC0, 640, 480).substr(0, 25), std::nullopt, 0, 0, "damaged JPEG header"},
        HeaderCase{"a JPEG with a segment of no length", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6) + std::string(12, '\0'),
                   std::nullopt, 0, 0, "damaged JPEG header"},
        HeaderCase{"a BMP", Bmp(40, 64, 32), K::Bmp, 64, 32, ""},
        HeaderCase{"a BMP stored top row first", Bmp(124, 64, -32), K::Bmp, 64, 32, ""},
        HeaderCase{"a BMP with the old core header", Bmp(12, 300, 2), K::Bmp, 300, 2, ""},
        HeaderCase{"a BMP of 30000x30000", Bmp(40, 30000, 30000), std::nullopt, 0, 0, kTooLarge},
        HeaderCase{"a BMP of a negative width", Bmp(40, -64, 32), std::nullopt, 0, 0, "states no size"},
        HeaderCase{"a BMP of an unknown header", Bmp(20, 64, 32), std::nullopt, 0, 0, "damaged BMP header"},
        HeaderCase{"an SVG in pixels", Svg("width=\"216\" height=\"774px\" viewBox=\"0 0 10 10\""), K::Svg, 216, 774, ""},
        HeaderCase{"an SVG of a fractional size", Svg("width='100.5' height = '50'"), K::Svg, 101, 50, ""},
        HeaderCase{"an SVG in millimetres", Svg("width=\"254mm\" height=\"1in\""), K::Svg, 960, 96, ""},
        HeaderCase{"an SVG sized by its view box", Svg("viewBox=\"0,0,100,50\""), K::Svg, 100, 50, ""},
        HeaderCase{"an SVG sized in percent falls back to its view box",
                   Svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 640 480\""), K::Svg, 640, 480, ""},
        HeaderCase{"an SVG stating 30000x30000", Svg("width=\"30000\" height=\"30000\" viewBox=\"0 0 10 10\""), std::nullopt,
                   0, 0, "a size of 30000x30000"},
        HeaderCase{"an SVG with a view box of 30000x30000", Svg("viewBox=\"0 0 30000 30000\""), std::nullopt, 0, 0,
                   kTooLarge},
        HeaderCase{"an SVG stating no size", Svg(""), std::nullopt, 0, 0, "states no size"},
        HeaderCase{"an SVG whose stroke-width is no width", Svg("stroke-width=\"3\" viewBox=\"0 0 7 9\""), K::Svg, 7, 9, ""},
        HeaderCase{"an SVG of many elements", Svg("width=\"10\" height=\"10\"", Paths(1023, 4)), K::Svg, 10, 10, ""},
        HeaderCase{"an SVG of too many elements", Svg("width=\"10\" height=\"10\"", Paths(1024, 4)), std::nullopt, 0, 0,
                   "more than 1024 elements"},
        HeaderCase{"an SVG path at the most numbers", Svg("width=\"10\" height=\"10\"", Paths(1, 4096)), K::Svg, 10, 10, ""},
        HeaderCase{"an SVG path of too many numbers", Svg("width=\"10\" height=\"10\"", Paths(1, 4098)), std::nullopt, 0, 0,
                   "an element of more than 4096 numbers"},
        HeaderCase{"an SVG of too many numbers in all", Svg("width=\"10\" height=\"10\"", Paths(17, 4000)), std::nullopt, 0,
                   0, "more than 65536 numbers"},
        HeaderCase{"an SVG with a number beyond a million",
                   Svg("width=\"10\" height=\"10\"", "<path d=\"M0 0 L1e7 3\"/>"), std::nullopt, 0, 0,
                   "a number beyond 1000000"},
        HeaderCase{"an SVG with a number too large for a double",
                   Svg("width=\"10\" height=\"10\"", "<path d=\"M0 0 L1e999 3\"/>"), std::nullopt, 0, 0,
                   "a number beyond"},
        HeaderCase{"an SVG with dashes like the game's",
                   Svg("width=\"900\" height=\"200\"", "<path d=\"M126 40 H774 A14 14 0 0 1 788 54 V140\" stroke-dasharray=\"14 10\"/>"),
                   K::Svg, 900, 200, ""},
        HeaderCase{"an SVG with dashes far too short for its outlines",
                   Svg("width=\"900\" height=\"200\"", "<path d=\"M0 0 L900000 900000\" style=\"stroke-dasharray: 0.01\"/>"),
                   std::nullopt, 0, 0, "too many dashes"},
        HeaderCase{"an SVG with dashes and a transform",
                   Svg("width=\"900\" height=\"200\"",
                       "<g transform=\"scale(1000, 0.001)\"><path d=\"M0 0 L9 0\" stroke-dasharray=\"5\"/></g>"),
                   std::nullopt, 0, 0, "dashed outlines and transforms"},
        HeaderCase{"an SVG whose root has no end", "<svg width=\"8\" height=\"2\"", std::nullopt, 0, 0,
                   "damaged SVG: a tag without its end"},
        HeaderCase{"an SVG with a NUL in its text", std::string("<svg\0 width=\"2\" height=\"2\">", 27), std::nullopt, 0,
                   0, "damaged SVG header"},
        HeaderCase{"an SVG whose only root is named otherwise", "<svg0 viewBox=\"0 0 1 1\"></svg0>", std::nullopt, 0, 0,
                   "damaged SVG header"},
        HeaderCase{"an SVG whose last tag has no end", Svg("width=\"8\" height=\"2\"") + "<rect", std::nullopt, 0, 0,
                   "damaged SVG: a tag without its end"},
        HeaderCase{"an SVG whose width is lost in the quotes the reader reads",
                   "<svg xml//x\" height=10\" y=\"3\" width=\"6\" height=\"26\">", std::nullopt, 0, 0, "states no size"},
        HeaderCase{"an SVG whose width is behind an attribute without a value",
                   "<svg x width=\"6\" height=\"26\" viewBox=\"0 0 8 9\">", K::Svg, 8, 26, ""},
        HeaderCase{"an SVG with a second root", Svg("width=\"8\" height=\"2\"", "<svg width=\"1\" height=\"1\"></svg>"),
                   std::nullopt, 0, 0, "more than one root"},
        HeaderCase{"an SVG whose only root is in its definitions", "<defs><svg width=\"8\" height=\"2\"></svg></defs>",
                   std::nullopt, 0, 0, "damaged SVG"},
        HeaderCase{"an SVG with gradients of two stops and none",
                   Svg("width=\"8\" height=\"2\"", "<linearGradient id=\"a\"><stop offset=\"0\"/><stop offset=\"1\"/>"
                                                  "</linearGradient><radialGradient id=\"b\" xlink:href=\"#a\"/>"),
                   K::Svg, 8, 2, ""},
        HeaderCase{"an SVG with a gradient of one stop",
                   Svg("width=\"8\" height=\"2\"", "<linearGradient id=\"a\"><stop offset=\"0\"/><stop offset=\"1\"/>"
                                                  "</linearGradient><radialGradient id=\"b\"></radialGradient><stop offset=\"1\"/>"),
                   std::nullopt, 0, 0, "a gradient of one stop"},
        HeaderCase{"an SVG with a shape read while a gradient has one stop",
                   Svg("width=\"8\" height=\"2\"", "<linearGradient id=\"a\"><stop offset=\"0\"/>"
                                                  "<rect width=\"2\" height=\"2\" fill=\"url(#a)\"/><stop offset=\"1\"/>"
                                                  "</linearGradient>"),
                   std::nullopt, 0, 0, "a gradient of one stop"},
        HeaderCase{"an SVG past its size", Svg("width=\"10\" height=\"10\"", "<!--" + std::string(1 << 20, 'x') + "-->"),
                   std::nullopt, 0, 0, "larger than 1 MB"},
        HeaderCase{"a GIF", "GIF89a" + std::string(20, '\0'), std::nullopt, 0, 0, "not a PNG, JPEG, BMP or SVG picture"},
        HeaderCase{"nothing", "", std::nullopt, 0, 0, "not a PNG, JPEG, BMP or SVG picture"}),
    test::NameByWhat);

// A vector picture that does not state its size in plain pixels is given the size its
// header read, in its root, and nothing else of it changes.
TEST(PictureHeaders, AVectorPictureIsMadeToStateTheSizeItsHeaderRead) {
  // Appended to the input and to the expected text alike. Its rect has a width and height of its
  // own, which must come through untouched.
  const std::string body = "<rect width=\"3\" height=\"4\"/></svg>";
  // The old width and height go, whatever their quotes or spacing, and the new pair stands first
  // in the root. stroke-width stays although its name ends in "width", and the "<svg" inside a
  // comment is not taken for the root. 254mm by 1in becomes 960 by 96; 100% falls back to the view
  // box's 7 by 9.
  const std::pair<std::string, std::string> cases[] = {
      {"<svg viewBox=\"0 0 100 50\">", "<svg width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"},
      {"<svg width=\"254mm\" stroke-width=\"2\" height = '1in'>", "<svg width=\"960\" height=\"96\" stroke-width=\"2\">"},
      {"<!-- not <svg width=\"1\"> --><svg width=\"100%\" height=\"100%\" viewBox=\"0,0,7,9\">",
       "<!-- not <svg width=\"1\"> --><svg width=\"7\" height=\"9\" viewBox=\"0,0,7,9\">"},
  };
  for (const auto& [root, restated] : cases) {
    std::string why;
    // The size written back is the one read from this same text, so the test covers reader and
    // rewriter as the pair they are used in here.
    const std::optional<PictureHeader> header = ReadPictureHeader(root + body, why);
    ASSERT_TRUE(header) << root << ": " << why;
    // Compares the whole text, not just the root, so a change before or after it fails as well.
    EXPECT_EQ(SvgStatingItsSize(root + body, *header), restated + body);
  }
}

}  // namespace
}  // namespace fg::engine_test
