// The game's own pictures are inside every bound a picture is read within, are of the kind
// their names say, and the size each one's header states is the size its decoder gives it,
// so that the bounds are checked on the sizes the decoders then use.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/asset_dir.h"
#include "engine/packaged_file.h"
#include "sdl/sdl_files.h"
#include "sdl/picture_header.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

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
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    EXPECT_EQ(header->width, decoded->w);
    EXPECT_EQ(header->height, decoded->h);
    SDL_FreeSurface(decoded);
  }
  EXPECT_GT(pictures, 100);
}

}  // namespace
}  // namespace fg
