// Pictures written to files: the gathered writes of POSIX systems and the one-buffer writes
// of other systems give the same bytes, and both fail the same way, with one error and no
// half-written file left behind (a device named as the target stays).
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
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

struct Writer {
  const char* name;
  FileWriter write;
};
const Writer kWriters[] = {
#ifdef FG_GATHERED_WRITES
    {"gathered", &WriteFileGathered},
#endif
    {"buffered", &WriteFileBuffered},
};

TEST(PictureFile, TheWaysOfWritingGiveTheSameBytes) {
  struct Shape {
    const char* what;
    int w, h;
    std::uint32_t format;
  };
  const Shape shapes[] = {
      {"a wide picture in the writer's own format", 1080, 64, SDL_PIXELFORMAT_ARGB8888},
      {"a picture in another format", 37, 11, SDL_PIXELFORMAT_ABGR8888},
      {"one pixel", 1, 1, SDL_PIXELFORMAT_ARGB8888},
  };
  test::TempFolder dir;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    Surface picture = Picture(shape.w, shape.h, shape.format);
    ASSERT_TRUE(picture) << SDL_GetError();
    const auto buffered = dir.path / "buffered", system = dir.path / "system";
    for (const char* extension : {".bmp", ".png"}) {
      SCOPED_TRACE(extension);
      const bool bmp = std::string(extension) == ".bmp";
      auto write = [&](const std::filesystem::path& file, FileWriter how) {
        return bmp ? WriteBmp(*picture, file, how) : WritePng(*picture, file, how);
      };
      ASSERT_TRUE(write(buffered, &WriteFileBuffered));
      ASSERT_TRUE(write(system, kWriteFile));
      const std::string bytes = test::ReadFileText(buffered);
      EXPECT_EQ(bytes, test::ReadFileText(system));
#ifdef FG_GATHERED_WRITES
      ASSERT_TRUE(write(system, &WriteFileGathered));
      EXPECT_EQ(bytes, test::ReadFileText(system));
#endif
      if (bmp) {
        // The header, the rows bottom first, nothing more; SDL reads the pixels back.
        EXPECT_EQ(bytes.size(), 122u + static_cast<std::size_t>(shape.w) * shape.h * 4);
        Surface back(SDL_LoadBMP(buffered.string().c_str()));
        ASSERT_TRUE(back) << SDL_GetError();
        Surface same(SDL_ConvertSurfaceFormat(picture.get(), back->format->format, 0));
        ASSERT_TRUE(same) << SDL_GetError();
        ASSERT_EQ(back->w, shape.w);
        ASSERT_EQ(back->h, shape.h);
        for (int y = 0; y < shape.h; ++y)
          ASSERT_EQ(0, std::memcmp(static_cast<std::uint8_t*>(back->pixels) + y * back->pitch,
                                   static_cast<std::uint8_t*>(same->pixels) + y * same->pitch,
                                   static_cast<std::size_t>(shape.w) * 4))
              << "row " << y;
      }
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
  Surface picture = Picture(1080, 400, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(picture) << SDL_GetError();
  const bool haveFull = std::filesystem::is_character_file("/dev/full");
  SetLogQuiet(true);
  for (const Writer& writer : kWriters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.what);
      if (c.toFullDevice && !haveFull) continue;
      test::TempFolder dir;
      const auto file = dir.path / c.name;
      if (c.toFullDevice) std::filesystem::create_symlink("/dev/full", file);
      rlimit before{};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
      void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
      if (!c.toFullDevice) {
        rlimit cut = before;
        cut.rlim_cur = 64 * 1024;  // far below the picture
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
      }
      ClearRecentLogLines();
      const bool bmp = std::filesystem::path(c.name).extension() == ".bmp";
      const bool wrote = bmp ? WriteBmp(*picture, file, writer.write) : WritePng(*picture, file, writer.write);
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, oldHandler);
      EXPECT_FALSE(wrote);
      int errors = 0;
      for (const LogLine& line : RecentLogLines()) errors += line.level == LogLevel::Error ? 1 : 0;
      EXPECT_EQ(errors, 1);
      if (c.toFullDevice) {
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link is no half-written picture";
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
      } else {
        EXPECT_FALSE(std::filesystem::exists(file));
      }
    }
  }
}

TEST(PictureFile, AFolderThatCannotBeWrittenIntoIsOneError) {
  Surface picture = Picture(8, 8, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(picture) << SDL_GetError();
  test::TempFolder dir;
  SetLogQuiet(true);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ClearRecentLogLines();
    const auto file = dir.path / "no such folder" / "shot.bmp";
    EXPECT_FALSE(WriteBmp(*picture, file, writer.write));
    EXPECT_EQ(RecentLogLines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace fg::sdl_test
