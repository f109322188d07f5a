// Fuzz target: reading a picture. Each input is the bytes of a picture file, put in place of
// one and read as the game reads one for drawing: its header checked, then decoded (a
// vector picture rasterised at the size it is drawn, then again larger). Whatever the file
// holds, reading it must not crash or run out of bounds, a picture that is refused or cannot
// be decoded must come with a reason naming its file, and a raster picture that decodes must
// have the size its header stated, within the bounds.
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

#include "engine/svg_size.h"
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
void Check(fg::DecodedPicture& d, const fs::path& file, const std::optional<fg::PictureHeader>& header, int most) {
  if (!d.surface) {
    if (d.error.find(file.string()) == std::string::npos) Fail("a picture not read without its file named");
    return;
  }
  if (!header) Fail("a picture decoded although its header was refused");
  const int w = d.surface->w, h = d.surface->h;
  if (w < 1 || h < 1 || w > most || h > most) Fail("a picture out of bounds");
  if (!d.vector && (w != header->width || h != header->height))
    Fail("a picture decoded at another size than its header states");
  SDL_FreeSurface(d.surface);
  d.surface = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaders = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) != 0;
  (void)loaders;
  const fs::path file = fg::fuzz::WorkFolder("picture") / "picture";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string why;
  const std::optional<fg::PictureHeader> header =
      fg::ReadPictureHeader(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (!header && why.empty()) Fail("a header refused without a reason");

  fg::PictureNeed need;
  need.name = "fuzzed";
  need.width = 64;
  need.height = 48;
  need.screenSide = 1920;
  fg::DecodedPicture first = fg::DecodePicture(file, need, std::nullopt, true);
  const bool vector = first.vector && first.surface;
  const std::pair<int, int> held = first.surface ? std::make_pair(first.surface->w, first.surface->h) : std::make_pair(0, 0);
  Check(first, file, header, fg::kMaxPictureSide);
  if (vector) {
    // Drawn larger than it is held: read again, grown.
    need.width = 300;
    need.height = 100;
    fg::DecodedPicture grown = fg::DecodePicture(file, need, held, false);
    Check(grown, file, header, fg::kMaxRaster);
  }
  SDL_TLSCleanup();
  return 0;
}
