// Pictures written to files through SDL's writers: they read back as the pixels written,
// and a write that fails is one error with no half-written file left behind (a device
// named as the target stays).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "noise_picture.h"
#include "sdl/picture_file.h"
#include "test_support.h"

namespace fg::sdl_test {
namespace {


// A picture of varied pixels in a format, the same every time.
Surface Picture(int w, int h, std::uint32_t format) { return NoisePicture(w, h, format, 777); }

TEST(PictureFile, APictureWrittenReadsBackAsItsPixels) {
  struct Shape {
    const char* what;
    int w, h;
    std::uint32_t format;
  };
  // The sizes and formats vary the row length, the order of channels and the presence of alpha,
  // down to a single pixel.
  const Shape shapes[] = {
      {"a wide picture with alpha", 1080, 64, SDL_PIXELFORMAT_ARGB8888},
      {"a picture in another order of channels", 37, 11, SDL_PIXELFORMAT_ABGR8888},
      {"an opaque picture", 53, 20, SDL_PIXELFORMAT_RGB888},
      {"one pixel", 1, 1, SDL_PIXELFORMAT_ARGB8888},
  };
  test::TempFolder dir;
  for (const Shape& shape : shapes) {
    Surface picture = Picture(shape.w, shape.h, shape.format);
    ASSERT_TRUE(picture) << SDL_GetError();
    // The name picks the format: ".bmp" in either case gives a BMP, and a name without an
    // extension gives a PNG.
    for (const char* name : {"shot.bmp", "shot.png", "SHOT.BMP", "shot"}) {
      SCOPED_TRACE(std::string(shape.what) + ", " + name);
      const auto file = dir.path / name;
      ASSERT_TRUE(WritePicture(*picture, file));
      const std::string bytes = test::ReadFileText(file);
      const bool bmp = LowerExtension(file) == ".bmp";
      ASSERT_GE(bytes.size(), 8u);
      // The signature is checked by itself because IMG_Load recognises both formats by their
      // content and would read a PNG named .bmp without complaint.
      EXPECT_EQ(bytes.substr(0, bmp ? 2 : 4), bmp ? "BM" : "\x89PNG");
      Surface back(IMG_Load(file.string().c_str()));
      ASSERT_TRUE(back) << IMG_GetError();
      ASSERT_EQ(back->w, shape.w);
      ASSERT_EQ(back->h, shape.h);
      // The loaded picture may come back in another pixel format than the one written, so both are
      // converted to ARGB8888 before their bytes are compared.
      Surface same(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
      Surface read(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_ARGB8888, 0));
      ASSERT_TRUE(same && read) << SDL_GetError();
      // Rows are compared one by one over width * 4 bytes, since the two pitches may differ and
      // any padding holds no pixels.
      for (int y = 0; y < shape.h; ++y)
        ASSERT_EQ(0, std::memcmp(static_cast<std::uint8_t*>(read->pixels) + y * read->pitch,
                                 static_cast<std::uint8_t*>(same->pixels) + y * same->pitch,
                                 static_cast<std::size_t>(shape.w) * 4))
            << "row " << y;
    }
  }
}

TEST(PictureFile, AWriteCutShortFailsOnceAndLeavesNothingHalfWritten) {
  struct Case {
    const char* what;
    const char* name;
    bool toFullDevice;  // the name is a link to /dev/full; else a file the size limit cuts
  };
  const Case cases[] = {
      {"a bmp cut short by the file size limit", "cut.bmp", false},
      {"a png cut short by the file size limit", "cut.png", false},
      {"a bmp to a full device", "full.bmp", true},
      {"a png to a full device", "full.png", true},
  };
  // The pixels take 1080 * 400 * 4 = 1728000 bytes, and noise hardly compresses, so the PNG too
  // runs far past the limit of 65536 bytes.
  Surface picture = Picture(1080, 400, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(picture) << SDL_GetError();
  const bool haveFull = std::filesystem::is_character_file("/dev/full");
  SetLogQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A system without /dev/full skips the device cases and still runs the size limit ones.
    if (c.toFullDevice && !haveFull) continue;
    test::TempFolder dir;
    const auto file = dir.path / c.name;
    if (c.toFullDevice) std::filesystem::create_symlink("/dev/full", file);
    // Emptied for each case, so the count below holds only the errors of this write.
    ClearRecentLogLines();
    bool wrote = true;
    {
      // The limit lives only in this block, so it is gone before the checks below run and report.
      const test::FileSizeLimit limit(c.toFullDevice ? 0 : 64 * 1024);  // far below the picture
      ASSERT_TRUE(limit.ok());
      wrote = WritePicture(*picture, file);
    }
    EXPECT_FALSE(wrote);
    int errors = 0;
    // Only errors are counted; lines of other levels may accompany them.
    for (const LogLine& line : RecentLogLines()) errors += line.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
    if (c.toFullDevice) {
      // is_symlink looks at the link itself, so this shows that the clean-up after the failed
      // write did not remove it.
      EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link is no half-written picture";
      EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(file));
    }
  }
}

// The parent folder does not exist, so the file cannot even be opened. The log must then hold
// exactly one line of any level, which is stricter than the count of errors above.
TEST(PictureFile, AFolderThatCannotBeWrittenIntoIsOneError) {
  Surface picture = Picture(8, 8, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(picture) << SDL_GetError();
  test::TempFolder dir;
  SetLogQuiet(true);
  for (const char* name : {"shot.bmp", "shot.png"}) {
    SCOPED_TRACE(name);
    ClearRecentLogLines();
    const auto file = dir.path / "no such folder" / name;
    EXPECT_FALSE(WritePicture(*picture, file));
    EXPECT_EQ(RecentLogLines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace fg::sdl_test
