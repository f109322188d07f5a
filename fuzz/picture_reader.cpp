// Fuzz target: reading a picture. Each input is the bytes of a picture file, put in place of
// one named as a PNG and of one named as a JPEG, and read as the game reads one for drawing:
// its name and header checked, then decoded. Whatever the file holds, reading it must not
// crash or run out of bounds, a picture that is refused or cannot be decoded must come with
// a reason naming its file, and a picture that decodes must be of the kind its name says,
// and have the size its header stated (or, scaled down as it is read, the size it is
// needed at, within that), within the bounds.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "sdl/picture_decoder.h"
#include "sdl/picture_header.h"
#include "work_folder.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "picture_reader: %s\n", what);
  std::abort();
}

// Checks one read and gives up what it read.
void Check(fg::DecodedPicture& d, const fs::path& file, const std::optional<fg::PictureHeader>& header,
           const fg::PictureNeed& need) {
  if (!d.surface) {
    if (d.error.find(file.string()) == std::string::npos) Fail("a picture not read without its file named");
    return;
  }
  if (!header) Fail("a picture decoded although its header was refused");
  if (header->kind != fg::PictureKindOfName(file.string())) Fail("a picture decoded of another kind than its name says");
  const int w = d.surface->w, h = d.surface->h;
  if (w < 1 || h < 1 || w > fg::kMaxPictureSide || h > fg::kMaxPictureSide) Fail("a picture out of bounds");
  const bool asStated = w == header->width && h == header->height;
  const bool asNeeded = w == need.width && h == need.height && w <= header->width && h <= header->height;
  if (!asStated && !asNeeded) Fail("a picture decoded at another size than its header states or it is needed at");
  SDL_FreeSurface(d.surface);
  d.surface = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaders = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) != 0;
  (void)loaders;
  std::string why;
  const std::optional<fg::PictureHeader> header =
      fg::ReadPictureHeader(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (!header && why.empty()) Fail("a header refused without a reason");
  fg::PictureNeed need;
  need.name = "fuzzed";
  need.width = 64;
  need.height = 48;
  for (const char* name : {"picture.png", "picture.jpg"}) {
    const fs::path file = fg::fuzz::WorkFolder("picture") / name;
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fg::DecodedPicture read = fg::DecodePicture(file, need, true);
    Check(read, file, header, need);
  }
  SDL_TLSCleanup();
  return 0;
}
