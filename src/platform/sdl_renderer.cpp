#include "platform/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/pictures.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"
#include "platform/screen.h"
#include "platform/svg_raster.h"

namespace fg {
namespace {

constexpr int kReferenceW = static_cast<int>(kReferenceWidth);
constexpr int kReferenceH = static_cast<int>(kReferenceHeight);
// The largest raster made of a vector picture, per side.
constexpr int kMaxRaster = 4096;
// A grown vector picture is rasterised this much larger than asked, so that small size
// changes (a pulsing button) do not rasterise it again every frame.
constexpr float kRasterHeadroom = 1.25f;
// How far a size in pixels may lie above a whole number and still count as that number.
constexpr float kSizeSlack = 1e-3f;
// Text textures (and scaled copies) not drawn for this many frames are let go.
constexpr std::uint64_t kTextKeepFrames = 300;

std::uint32_t Pack(Color c) {
  return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

int AlignOf(const std::string& align) {
  if (align == "left") return TTF_WRAPPED_ALIGN_LEFT;
  if (align == "right") return TTF_WRAPPED_ALIGN_RIGHT;
  return TTF_WRAPPED_ALIGN_CENTER;
}

// True when every pixel of the surface is fully opaque.
bool Opaque(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (!f->Amask) return true;
  if (f->BytesPerPixel != 4) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      std::uint32_t pixel = 0;
      SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
      if ((pixel & f->Amask) != f->Amask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// The raster size a vector picture held at old (w, h) grows to when it is drawn at need
// (w, h): it covers the need, keeps the picture's proportions, and has some headroom, which
// stops at the screen's longer side: a picture that size has no room left to grow into (a
// full-screen shade from a small square).
std::pair<int, int> GrownSize(int oldW, int oldH, int needW, int needH, float screenSide) {
  const float cover = std::max(static_cast<float>(needW) / oldW, static_cast<float>(needH) / oldH);
  const float k = std::max(cover, std::min(cover * kRasterHeadroom, screenSide / std::max(oldW, oldH)));
  return {std::clamp(static_cast<int>(std::ceil(oldW * k)), 1, kMaxRaster),
          std::clamp(static_cast<int>(std::ceil(oldH * k)), 1, kMaxRaster)};
}

// The size in pixels a vector picture gives itself: the width and height of its root
// element, when both are plain numbers (or pixels). Nothing when it says it otherwise.
std::optional<std::pair<int, int>> StatedSvgSize(std::string_view text) {
  const std::size_t open = text.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view root = text.substr(open, close - open);
  // Each key starts with a space, so that "width" is not found in "stroke-width".
  auto number = [&](std::string_view key) -> std::optional<int> {
    const std::size_t at = root.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t from = at + key.size();
    const std::size_t end = root.find('"', from);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = root.substr(from, end - from);
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    double v = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (error != std::errc() || last != value.data() + value.size() || !(v >= 1) || v > kMaxRaster) return std::nullopt;
    return static_cast<int>(std::ceil(v));
  };
  const auto w = number(" width=\""), h = number(" height=\"");
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}

// A translucent colour laid over a rectangle of an ARGB picture, with the pixels and
// rectangle SDL's software renderer gives (the rectangle cut to whole pixels, at least one
// wide; each channel c becomes c * (255 - a) / 255 plus the colour's own c * a / 255,
// rounded down). SDL blends a pixel at a time: a shade over the whole screen cost more than
// all the rest of a frame. Here sixteen channels go at once.
void BlendFill(SDL_Surface& target, const SDL_FRect& rect, Color color) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  using Wide = std::uint16_t __attribute__((vector_size(32)));
  const int x0 = std::max(0, static_cast<int>(rect.x));
  const int y0 = std::max(0, static_cast<int>(rect.y));
  const int x1 = std::min(target.w, static_cast<int>(rect.x) + std::max(static_cast<int>(rect.w), 1));
  const int y1 = std::min(target.h, static_cast<int>(rect.y) + std::max(static_cast<int>(rect.h), 1));
  if (x0 >= x1 || y0 >= y1) return;
  // x / 255 rounded down, for x up to 255 * 255, without a division.
  auto div255 = [](std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  const std::uint16_t keep = static_cast<std::uint16_t>(255 - color.a);
  // The colour's share of each channel, in the order the bytes of a pixel lie in memory.
  const std::uint32_t a = color.a;
  const std::uint32_t own = (a << 24) | (div255(color.r * a) << 16) | (div255(color.g * a) << 8) | div255(color.b * a);
  std::uint8_t ownBytes[4];
  std::memcpy(ownBytes, &own, 4);
  Bytes ownVector;
  for (int i = 0; i < 16; ++i) ownVector[i] = ownBytes[i % 4];

  const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = static_cast<std::uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(y) * target.pitch + x0 * 4;
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
      Bytes in;
      std::memcpy(&in, row + i, 16);
      Wide x = __builtin_convertvector(in, Wide) * keep;
      x = (x + 1 + (x >> 8)) >> 8;  // div255, sixteen at once
      const Bytes out = __builtin_convertvector(x, Bytes) + ownVector;
      std::memcpy(row + i, &out, 16);
    }
    for (; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(div255(row[i] * keep) + ownBytes[i % 4]);
  }
}

// Writes every part, in order, however the system splits the writes.
bool WriteAll(int fd, std::vector<iovec>& parts) {
  constexpr std::size_t kAtOnce = 1024;  // the least IOV_MAX a system may have
  std::size_t next = 0;
  while (next < parts.size()) {
    const int count = static_cast<int>(std::min(kAtOnce, parts.size() - next));
    const ssize_t wrote = ::writev(fd, &parts[next], count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto left = static_cast<std::size_t>(wrote);
    while (next < parts.size() && left >= parts[next].iov_len) left -= parts[next++].iov_len;
    if (left > 0) {
      parts[next].iov_base = static_cast<std::uint8_t*>(parts[next].iov_base) + left;
      parts[next].iov_len -= left;
    }
  }
  return true;
}

// Writes the parts to the file, logging one error when that fails. Nothing half-written is
// left behind: a regular file that could not be written to the end is removed (a device or
// other special file named as the target is left alone).
bool WritePictureFile(const std::filesystem::path& file, std::vector<iovec>& parts) {
  const int out = ::open(file.string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    LogError("cannot write " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(out, parts);
  int error = ok ? 0 : errno;
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) std::filesystem::remove(file, ec);
    LogError("cannot write " + file.string() + ": " + std::strerror(error));
  }
  return ok;
}

// A 32-bit BMP with an alpha mask (the layout SDL_SaveBMP writes for such a picture),
// written in a few large writes: a row at a time is thousands of small writes for a
// full-screen picture.
bool WriteBmp(const SDL_Surface& picture, const std::filesystem::path& file) {
  SDL_Surface* converted = nullptr;
  const SDL_Surface* s = &picture;
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&picture), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) {
      LogError("cannot write " + file.string() + ": " + SDL_GetError());
      return false;
    }
    s = converted;
  }
  const std::uint32_t row = static_cast<std::uint32_t>(s->w) * 4;
  const std::uint32_t imageSize = row * static_cast<std::uint32_t>(s->h);
  constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 108;
  std::vector<std::uint8_t> header(kFileHeader + kInfoHeader, 0);
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    header[at] = static_cast<std::uint8_t>(v);
    header[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  header[0] = 'B';
  header[1] = 'M';
  put32(2, kFileHeader + kInfoHeader + imageSize);
  put32(10, kFileHeader + kInfoHeader);
  put32(14, kInfoHeader);
  put32(18, static_cast<std::uint32_t>(s->w));
  put32(22, static_cast<std::uint32_t>(s->h));  // positive: the bottom row comes first
  put16(26, 1);                                  // planes
  put16(28, 32);                                 // bits per pixel
  put32(30, 3);                                  // the channels are given by masks
  put32(34, imageSize);
  put32(54, 0x00ff0000);  // red
  put32(58, 0x0000ff00);  // green
  put32(62, 0x000000ff);  // blue
  put32(66, 0xff000000);  // alpha
  put32(70, 0x57696e20);  // "Win ": the system's own colour space

  // The rows go out in large gathered writes, bottom row first, straight from the picture.
  std::vector<iovec> parts;
  parts.push_back({header.data(), header.size()});
  auto* pixels = static_cast<std::uint8_t*>(s->pixels);
  for (int y = s->h - 1; y >= 0; --y) parts.push_back({pixels + static_cast<std::ptrdiff_t>(y) * s->pitch, row});
  const bool ok = WritePictureFile(file, parts);
  if (converted) SDL_FreeSurface(converted);
  return ok;
}

// A PNG, encoded in memory first and then written as the BMP is, so that a disk that
// fills up or a file that can't take it is seen (the encoder's own file writes are not
// checked to the end).
bool WritePng(SDL_Surface& picture, const std::filesystem::path& file) {
  // Room for the worst case: deflate's stored blocks and the chunk framing add well under
  // a sixty-fourth to the raw rows with their filter bytes.
  const std::size_t raw = static_cast<std::size_t>(picture.h) * (static_cast<std::size_t>(picture.w) * 4 + 1);
  std::vector<std::uint8_t> encoded(raw + raw / 64 + 65536);
  SDL_RWops* memory = SDL_RWFromMem(encoded.data(), static_cast<int>(encoded.size()));
  if (!memory) {
    LogError("cannot write " + file.string() + ": " + SDL_GetError());
    return false;
  }
  const bool encodedOk = IMG_SavePNG_RW(&picture, memory, 0) == 0;
  const Sint64 size = SDL_RWtell(memory);
  SDL_RWclose(memory);
  if (!encodedOk || size <= 0 || static_cast<std::size_t>(size) >= encoded.size()) {
    LogError("cannot write " + file.string() + ": " + (encodedOk ? std::string("the picture did not fit") : IMG_GetError()));
    return false;
  }
  std::vector<iovec> parts{{encoded.data(), static_cast<std::size_t>(size)}};
  return WritePictureFile(file, parts);
}

}  // namespace

SdlRenderer::Decoded SdlRenderer::Decode(const std::filesystem::path& file, const Need& need,
                                         std::optional<std::pair<int, int>> held) const {
  Decoded d;
  // Read whole, so that telling its kind and decoding it do not go back to the file.
  std::size_t size = 0;
  void* bytes = SDL_LoadFile(file.string().c_str(), &size);
  if (!bytes) {
    d.error = std::string("cannot open picture ") + need.name + ": " + SDL_GetError();
    return d;
  }
  SDL_RWops* rw = size <= INT_MAX ? SDL_RWFromConstMem(bytes, static_cast<int>(size)) : nullptr;
  d.vector = rw && IMG_isSVG(rw) != 0;
  // A vector picture wanted larger than it is held (or than it says it is) is rasterised
  // once, at the size it grows to (a large one in bands, side by side).
  std::optional<std::pair<int, int>> from = held;
  const std::string_view text(static_cast<const char*>(bytes), size);
  if (d.vector && !from) from = StatedSvgSize(text);
  if (d.vector && from && (held || need.width > from->first || need.height > from->second)) {
    const auto [w, h] = GrownSize(from->first, from->second, need.width, need.height, need.screenSide);
    d.surface = RasteriseSvg(text, w, h, BandsFor(w, h));
  } else if (d.vector && from && BandsFor(from->first, from->second) > 1) {
    // A large one at the size it says it is, in bands too.
    d.surface = RasteriseSvg(text, from->first, from->second, BandsFor(from->first, from->second));
  } else if (rw) {
    d.surface = IMG_Load_RW(rw, 0);
    // A vector picture that does not say its size, first read at that size, may still be too small.
    if (d.surface && d.vector && (need.width > d.surface->w || need.height > d.surface->h) &&
        SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) {
      const auto [w, h] = GrownSize(d.surface->w, d.surface->h, need.width, need.height, need.screenSide);
      SDL_FreeSurface(d.surface);
      d.surface = RasteriseSvg(text, w, h, BandsFor(w, h));
    }
  }
  if (rw) SDL_RWclose(rw);
  SDL_free(bytes);
  if (!d.surface) {
    d.error = std::string("cannot read picture ") + need.name + ": " + IMG_GetError();
    return d;
  }
  // An opaque picture drawn without a GPU becomes a texture in the target's own format
  // (see Install), so that drawing it is a copy.
  if (software_) d.opaque = Opaque(d.surface);
  return d;
}

SdlRenderer::SdlRenderer(Target target, int windowWidth, int windowHeight) : target_(target) {
  if (target == Target::Window) {
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_DestroyWindow(window_);
      throw std::runtime_error("cannot draw into the window: " + error);
    }
    // The 9:16 picture is letter-boxed into the window, and mouse positions arrive in
    // reference pixels.
    SDL_RenderSetLogicalSize(renderer_, kReferenceW, kReferenceH);
    windowId_ = SDL_GetWindowID(window_);
    SDL_AddEventWatch(&SdlRenderer::WatchWindow, this);
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kReferenceW, kReferenceH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("cannot make an offscreen picture: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_FreeSurface(surface_);
      throw std::runtime_error("cannot draw offscreen: " + error);
    }
  }
  SDL_RendererInfo info{};
  software_ = target == Target::Offscreen ||
              (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
  targetFormat_ = surface_ ? surface_->format->format : SDL_GetWindowPixelFormat(window_);
  // The picture loaders are set up here, before pictures are read on other threads.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  ttf_ = TTF_Init() == 0;
  if (!ttf_) LogWarning(std::string("no text drawing: ") + TTF_GetError());
}

SdlRenderer::~SdlRenderer() {
  if (window_) SDL_DelEventWatch(&SdlRenderer::WatchWindow, this);
  for (auto& [_, entry] : texts_) SDL_DestroyTexture(entry.texture);
  for (auto& [name, picture] : pictures_) FreePicture(name, picture);
  for (auto& [_, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttf_) TTF_Quit();
  SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
}

// ---------------------------------------------------------------- pictures

SDL_Texture* SdlRenderer::ConvertedTexture(SDL_Surface* surface) {
  // Converted straight into the texture's pixels: no converted copy of the surface first.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!texture) return TextureFrom(renderer_, surface);
  void* pixels = nullptr;
  int pitch = 0;
  const bool done = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0 &&
                    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                      targetFormat_, pixels, pitch) == 0;
  if (pixels) SDL_UnlockTexture(texture);
  if (!done) {
    SDL_DestroyTexture(texture);
    return TextureFrom(renderer_, surface);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

SdlRenderer::Picture* SdlRenderer::Install(const std::string& name, Decoded& d) {
  auto it = pictures_.find(name);
  Picture fresh;
  if (d.surface) {
    fresh.width = d.surface->w;
    fresh.height = d.surface->h;
    fresh.vector = d.vector;
    fresh.opaque = d.opaque;
    const bool convert = d.opaque && targetFormat_ != SDL_PIXELFORMAT_UNKNOWN && d.surface->format->format != targetFormat_;
    fresh.texture = convert ? ConvertedTexture(d.surface) : TextureFrom(renderer_, d.surface);
    SDL_FreeSurface(d.surface);
    d.surface = nullptr;
  } else {
    LogWarning(d.error);
  }
  // What cannot be read is remembered as such; a picture held already stays as it was.
  if (!fresh.texture) {
    if (it != pictures_.end()) return it->second.texture ? &it->second : nullptr;
    pictures_[name] = {};
    return nullptr;
  }
  Picture& slot = pictures_[name];
  FreePicture(name, slot);
  slot = fresh;
  return &slot;
}

void SdlRenderer::FreePicture(const std::string& name, Picture& picture) {
  if (picture.texture) SDL_DestroyTexture(picture.texture);
  picture = {};
  for (auto it = sized_.lower_bound({name, INT_MIN, INT_MIN}); it != sized_.end() && it->first.name == name;) {
    std::erase(shownSizes_, &it->second);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = sized_.erase(it);
  }
}

std::size_t SdlRenderer::cachedSizes() const {
  return static_cast<std::size_t>(
      std::count_if(sized_.begin(), sized_.end(), [](const auto& entry) { return entry.second.texture != nullptr; }));
}

SDL_Texture* SdlRenderer::ScaledCopy(SDL_Texture* texture, int width, int height) {
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!copy) return nullptr;
  // Copied (not blended) onto the whole of the new texture: the software renderer scales it
  // with the filter it uses when drawing the picture at this size.
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  bool done = SDL_SetRenderTarget(renderer_, copy) == 0;
  if (done) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    done = SDL_RenderCopy(renderer_, texture, nullptr, nullptr) == 0;
  }
  SDL_SetRenderTarget(renderer_, before);
  if (!done) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
  return copy;
}

SDL_Texture* SdlRenderer::SizedTexture(const std::string& name, const Picture& picture, SDL_FRect& dst) {
  if (!software_) return picture.texture;
  // A window's picture is letter-boxed into it at a scale: the software renderer draws at
  // the whole-pixel size it truncates the scaled rectangle to.
  float scaleX = 1, scaleY = 1;
  if (window_) SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  const bool scaled = scaleX != 1 || scaleY != 1;
  const int w = static_cast<int>(dst.w * scaleX), h = static_cast<int>(dst.h * scaleY);
  if (w <= 0 || h <= 0 || w > kMaxRaster || h > kMaxRaster || (w == picture.width && h == picture.height))
    return picture.texture;
  SizedEntry& e = sized_[{name, w, h}];
  if (e.firstAsked == 0) e.firstAsked = frame_;
  e.lastUsed = frame_;
  if (!e.texture) e.texture = ScaledCopy(picture.texture, w, h);
  if (!e.texture) return picture.texture;
  shownSizes_.push_back(&e);
  // Scaled, the same rectangle comes to the copy's size.
  if (!scaled) {
    dst.w = static_cast<float>(w);
    dst.h = static_cast<float>(h);
  }
  return e.texture;
}

void SdlRenderer::DropUnusedSizes() {
  for (auto it = sized_.begin(); it != sized_.end();) {
    const SizedEntry& e = it->second;
    // A size drawn on one frame only (a growing button) goes after that frame.
    const bool once = e.firstAsked == e.lastUsed;
    if (e.lastUsed + (once ? 0 : kTextKeepFrames) < frame_) {
      if (e.texture) SDL_DestroyTexture(e.texture);
      it = sized_.erase(it);
    } else {
      ++it;
    }
  }
}

SdlRenderer::Need SdlRenderer::NeedFor(const std::string& name, float w, float h) const {
  float scaleX = 1, scaleY = 1;
  if (window_) SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  Need n;
  n.name = name;
  // A size a rounding error above a whole number of pixels (1080.00004) needs no more.
  n.width = std::clamp(static_cast<int>(std::ceil(std::fabs(w) * scaleX - kSizeSlack)), 1, kMaxRaster);
  n.height = std::clamp(static_cast<int>(std::ceil(std::fabs(h) * scaleY - kSizeSlack)), 1, kMaxRaster);
  n.screenSide = kReferenceHeight * std::max(scaleX, scaleY);
  return n;
}

SdlRenderer::Picture* SdlRenderer::PictureFor(const Catalog& catalog, const std::string& name, float w, float h) {
  if (name.empty()) return nullptr;
  // Only catalog names reach the file system.
  const std::filesystem::path file = catalog.PictureFile(name);
  if (file.empty()) return nullptr;
  const Need need = NeedFor(name, w, h);
  std::optional<std::pair<int, int>> held;
  if (auto it = pictures_.find(name); it != pictures_.end()) {
    Picture& p = it->second;
    if (!p.texture) return nullptr;
    const bool atMax = p.width >= kMaxRaster || p.height >= kMaxRaster;
    if (!p.vector || atMax || (need.width <= p.width && need.height <= p.height)) return &p;
    held = std::make_pair(p.width, p.height);
  }
  Decoded d = Decode(file, need, held);
  return Install(name, d);
}

void SdlRenderer::ReadNewPictures(const Catalog& catalog, const std::vector<Need>& wanted) {
  // The largest size each picture not read yet is asked for in this frame.
  std::map<std::string, Need> fresh;
  for (const Need& n : wanted) {
    if (pictures_.count(n.name) || catalog.PictureFile(n.name).empty()) continue;
    auto [it, added] = fresh.emplace(n.name, n);
    if (!added) {
      it->second.width = std::max(it->second.width, n.width);
      it->second.height = std::max(it->second.height, n.height);
    }
  }
  if (fresh.size() < 2) return;
  // Reading and rasterising a picture touches no renderer state: they run side by side, and
  // only the textures are made here, in the order the reads finish, so that the slowest read
  // is the last thing waited on.
  struct Finished {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::size_t> order;  // indices into reads
  } finished;
  // Told as the read's thread lets go of it, whether the read returned or threw.
  struct Tell {
    Finished& finished;
    std::size_t index;
    ~Tell() {
      {
        const std::lock_guard<std::mutex> hold(finished.lock);
        finished.order.push_back(index);
      }
      finished.changed.notify_one();
    }
  };
  std::vector<std::pair<std::string, std::future<Decoded>>> reads;
  for (const auto& [name, need] : fresh) {
    const std::size_t index = reads.size();
    reads.emplace_back(name, std::async(std::launch::async, [this, &finished, index, file = catalog.PictureFile(name), need = need] {
                         const Tell tell{finished, index};
                         Decoded d = Decode(file, need, std::nullopt);
                         // SDL keeps an error text per thread; this thread is not SDL's own.
                         SDL_TLSCleanup();
                         return d;
                       }));
  }
  for (std::size_t taken = 0; taken < reads.size(); ++taken) {
    std::size_t next = 0;
    {
      std::unique_lock<std::mutex> hold(finished.lock);
      finished.changed.wait(hold, [&] { return finished.order.size() > taken; });
      next = finished.order[taken];
    }
    Decoded d = reads[next].second.get();
    Install(reads[next].first, d);
  }
}

void SdlRenderer::DrawPicture(const std::string& name, const SDL_FRect& rect, Color tint, bool steady,
                              Command::Counts counts) {
  Command c;
  c.kind = Command::Kind::Picture;
  c.counts = counts;
  c.steady = steady;
  c.rect = rect;
  c.color = tint;
  c.name = name;
  commands_.push_back(std::move(c));
}

bool SdlRenderer::PaintPicture(const Catalog& catalog, const std::string& name, const SDL_FRect& rect, Color tint,
                               bool steady) {
  Picture* p = PictureFor(catalog, name, rect.w, rect.h);
  if (!p) return false;
  SDL_FRect dst = rect;
  int flip = SDL_FLIP_NONE;
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flip |= SDL_FLIP_VERTICAL;
  }
  SDL_Texture* texture = p->texture;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  if (flip == SDL_FLIP_NONE) {
    if (steady) texture = SizedTexture(name, *p, dst);
    // Blending an opaque picture (scaled or not) with an opaque tint gives its pixels as
    // they are.
    if (software_ && p->opaque && tint.a == 255) blend = SDL_BLENDMODE_NONE;
  }
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

bool SdlRenderer::CoversTarget(const Catalog& catalog, const std::string& name, const SDL_FRect& rect, Color tint) {
  if (!surface_ || tint.a != 255 || rect.w < 0 || rect.h < 0) return false;
  const Picture* p = PictureFor(catalog, name, rect.w, rect.h);
  if (!p || !p->opaque) return false;
  // The whole pixels the software renderer draws the picture over.
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  return x <= 0 && y <= 0 && x + static_cast<int>(rect.w) >= surface_->w && y + static_cast<int>(rect.h) >= surface_->h;
}

void SdlRenderer::FillRect(const SDL_FRect& rect, Color color, Command::Counts counts) {
  Command c;
  c.kind = Command::Kind::Fill;
  c.counts = counts;
  c.rect = rect;
  c.color = color;
  commands_.push_back(std::move(c));
}

void SdlRenderer::PaintFill(const SDL_FRect& rect, Color color) {
  if (color.a == 0) return;
  if (color.a < 255 && surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 &&
      !SDL_GetRenderTarget(renderer_)) {
    // What is queued is drawn first; the shade goes over it.
    SDL_RenderFlush(renderer_);
    BlendFill(*surface_, rect, color);
    return;
  }
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &rect);
}

// ---------------------------------------------------------------- text

TTF_Font* SdlRenderer::Font(const Catalog& catalog, int size, bool bold) {
  const auto key = std::make_pair(size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::filesystem::path file = catalog.assetDir() / "fonts" / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* font = TTF_OpenFont(file.string().c_str(), size);
  if (!font) LogWarning("cannot open font " + file.string() + ": " + TTF_GetError());
  fonts_[key] = font;
  return font;
}

void SdlRenderer::DrawText(const Text& text, const Rect& rect) {
  if (!ttf_ || text.text.empty() || text.fontSize <= 0 || text.color.a == 0) return;
  Command c;
  c.kind = Command::Kind::Label;
  c.rect = {rect.x, rect.y, rect.w, rect.h};
  c.color = text.color;
  c.text = text.text;
  c.fontSize = text.fontSize;
  c.bold = text.bold;
  c.align = text.align;
  c.outline = text.outline;
  c.outlineColor = text.outlineColor;
  commands_.push_back(std::move(c));
}

void SdlRenderer::PaintText(const Catalog& catalog, const Command& label) {
  const SDL_FRect& rect = label.rect;
  const int align = AlignOf(label.align);
  // Centred text is centred on what shows: blanks at its end take no room.
  std::string trimmed;
  const std::string* shown = &label.text;
  if (align == TTF_WRAPPED_ALIGN_CENTER && label.text.back() == ' ') {
    trimmed = label.text.substr(0, label.text.find_last_not_of(' ') + 1);
    if (trimmed.empty()) return;
    shown = &trimmed;
  }
  TTF_Font* font = Font(catalog, label.fontSize, label.bold);
  if (!font) return;
  int lineW = 0, lineH = 0;
  if (TTF_SizeUTF8(font, shown->c_str(), &lineW, &lineH) != 0) return;
  const bool wrap = lineW > rect.w || shown->find('\n') != std::string::npos;
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(rect.w)) : 0;
  const Color opaque{label.color.r, label.color.g, label.color.b, 255};
  const int outline = std::clamp(label.outline, 0, label.fontSize / 4);
  const Color rim{label.outlineColor.r, label.outlineColor.g, label.outlineColor.b, 255};
  TextKey key{*shown, label.fontSize, Pack(opaque), label.bold, wrapWidth, wrap ? align : 0, outline,
              outline ? Pack(rim) : 0};
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    auto render = [&](const Color& colour) {
      const SDL_Color c{colour.r, colour.g, colour.b, 255};
      if (!wrap) return TTF_RenderUTF8_Blended(font, shown->c_str(), c);
      TTF_SetFontWrappedAlign(font, align);
      return TTF_RenderUTF8_Blended_Wrapped(font, shown->c_str(), c, static_cast<Uint32>(wrapWidth));
    };
    SDL_Surface* surface = render(opaque);
    if (surface && outline > 0) {
      // The glyphs drawn fat in the rim colour, the glyphs themselves laid over their middle.
      TTF_SetFontOutline(font, outline);
      SDL_Surface* back = render(rim);
      TTF_SetFontOutline(font, 0);
      if (back) {
        SDL_Rect at{outline, outline, surface->w, surface->h};
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(surface, nullptr, back, &at);
        SDL_FreeSurface(surface);
        surface = back;
      }
    }
    TextEntry entry;
    if (surface) {
      entry.texture = TextureFrom(renderer_, surface);
      entry.width = surface->w;
      entry.height = surface->h;
      SDL_FreeSurface(surface);
    }
    if (!entry.texture) return;
    it = texts_.emplace(std::move(key), entry).first;
  }
  TextEntry& e = it->second;
  e.lastUsed = frame_;
  shownTexts_.push_back(&e);
  float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
  // A word longer than the rectangle is wide is shrunk to fit rather than spill out.
  if (rect.w > 0 && w > rect.w) {
    h *= rect.w / w;
    w = rect.w;
  }
  float x = rect.x + (rect.w - w) / 2;
  if (label.align == "left") x = rect.x;
  if (label.align == "right") x = rect.x + rect.w - w;
  const SDL_FRect dst{x, rect.y + (rect.h - h) / 2, w, h};
  SDL_SetTextureAlphaMod(e.texture, label.color.a);
  SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
  ++stats_.texts;
}

void SdlRenderer::DropUnusedTexts() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastUsed + kTextKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- the frame

void SdlRenderer::DrawParticles(Runtime& runtime, const ParticleEffect& effect) {
  const bool screen = effect.onScreen();
  const Vec2 origin = effect.origin();
  const float scale = screen ? 1.0f : runtime.PixelsPerUnit();
  for (const ParticleEffect::Particle& p : effect.particles()) {
    const float size = effect.SizeOf(p) * scale;
    const Color color = effect.ColorOf(p);
    const Vec2 at = screen ? Vec2{origin.x + p.position.x, origin.y + p.position.y}
                           : runtime.WorldToScreen({origin.x + p.position.x, origin.y + p.position.y});
    const SDL_FRect rect{at.x - size / 2, at.y - size / 2, size, size};
    if (p.picture >= 0 && p.picture < static_cast<int>(effect.pictures.size())) {
      DrawPicture(effect.pictures[static_cast<std::size_t>(p.picture)].name, rect, color, false,
                  Command::Counts::Particle);
    } else {
      FillRect(rect, color, Command::Counts::Particle);
    }
  }
}

void SdlRenderer::DrawScreenTree(Runtime& runtime, const Object& object) {
  if (!object.activeSelf()) return;
  const Rect r = object.ScreenRect();
  const SDL_FRect rect{r.x, r.y, r.w, r.h};
  // An element's image goes under its text, and its particles over both.
  for (const Image* image : object.GetAll<Image>()) {
    if (image->picture.name.empty()) {
      FillRect(rect, image->color, Command::Counts::Image);
    } else {
      DrawPicture(image->picture.name, rect, image->color, true, Command::Counts::Image);
    }
  }
  for (const Text* text : object.GetAll<Text>()) {
    if (!text->plate.name.empty() && !text->text.empty()) DrawPicture(text->plate.name, rect, Color::White());
    DrawText(*text, r);
  }
  for (const ParticleEffect* effect : object.GetAll<ParticleEffect>()) DrawParticles(runtime, *effect);
  for (std::size_t i = 0; i < object.childCount(); ++i) DrawScreenTree(runtime, *object.child(i));
}

void SdlRenderer::Draw(Runtime& runtime) {
  ++frame_;
  struct WorldSprite {
    float z;
    std::size_t rank;
    const Sprite* sprite;
    Vec3 position;
  };
  struct ScreenRoot {
    int order;
    std::size_t rank;
    const Object* object;
  };
  std::vector<WorldSprite> sprites;
  std::vector<const ParticleEffect*> effects;
  std::vector<ScreenRoot> screens;
  std::size_t rank = 0;
  // One walk over the active objects, in hierarchy order.
  auto visit = [&](auto& self, const Object& o, bool underScreen) -> void {
    if (!o.activeSelf()) return;
    ++rank;
    const Screen* screen = o.Get<Screen>();
    if (screen && !underScreen) screens.push_back({screen->order, rank, &o});
    const bool inScreen = underScreen || screen;
    for (const auto& component : o.components()) {
      if (const auto* sprite = dynamic_cast<const Sprite*>(component.get())) {
        if (!inScreen) sprites.push_back({o.position().z, rank, sprite, o.position()});
      } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
        if (!inScreen) effects.push_back(effect);
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i), inScreen);
  };
  for (Object* root : runtime.Roots()) visit(visit, *root, false);

  // Larger z first, so that smaller z is drawn over it.
  std::stable_sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.rank < b.rank;
  });
  const float scale = runtime.PixelsPerUnit();
  auto rectOf = [&](const WorldSprite& s) {
    const Vec2 c = runtime.WorldToScreen({s.position.x, s.position.y});
    const float w = s.sprite->size.x * scale, h = s.sprite->size.y * scale;
    return SDL_FRect{c.x - w / 2, c.y - h / 2, w, h};
  };

  // The frame written down: the clearing first (offscreen, a first sprite that covers the
  // whole picture opaquely, a background, leaves nothing to clear), then the world's
  // sprites and particles, then the screens.
  commands_.clear();
  Command clear;
  clear.kind = Command::Kind::Clear;
  const auto first = std::find_if(sprites.begin(), sprites.end(),
                                  [](const WorldSprite& s) { return !s.sprite->picture.name.empty(); });
  if (surface_ && first != sprites.end()) {
    clear.name = first->sprite->picture.name;
    clear.rect = rectOf(*first);
    clear.color = first->sprite->color;
  }
  commands_.push_back(std::move(clear));
  for (const WorldSprite& s : sprites)
    if (!s.sprite->picture.name.empty())
      DrawPicture(s.sprite->picture.name, rectOf(s), s.sprite->color, true, Command::Counts::Sprite);
  for (const ParticleEffect* effect : effects) DrawParticles(runtime, *effect);
  std::stable_sort(screens.begin(), screens.end(),
                   [](const ScreenRoot& a, const ScreenRoot& b) { return a.order < b.order; });
  for (const ScreenRoot& s : screens) DrawScreenTree(runtime, *s.object);

  // The same frame as the one on the screen is not drawn again.
  const bool windowChanged = WindowChanged();
  const bool stale = stale_.exchange(false);
  if (!windowChanged && !stale && commands_ == drawn_) {
    // What is on the screen is in use, as if drawn again.
    for (TextEntry* e : shownTexts_) e->lastUsed = frame_;
    for (SizedEntry* e : shownSizes_) e->lastUsed = frame_;
    DropUnusedTexts();
    DropUnusedSizes();
    return;
  }

  ++drawnFrames_;
  stats_ = {};
  shownTexts_.clear();
  shownSizes_.clear();
  // The pictures this frame draws that were never read are read together first.
  std::vector<Need> wanted;
  for (const WorldSprite& s : sprites)
    if (!s.sprite->picture.name.empty() && !pictures_.count(s.sprite->picture.name))
      wanted.push_back(NeedFor(s.sprite->picture.name, s.sprite->size.x * scale, s.sprite->size.y * scale));
  auto images = [&](auto& self, const Object& o) -> void {
    if (!o.activeSelf()) return;
    const Rect r = o.ScreenRect();
    for (const Image* image : o.GetAll<Image>())
      if (!image->picture.name.empty() && !pictures_.count(image->picture.name))
        wanted.push_back(NeedFor(image->picture.name, r.w, r.h));
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
  };
  for (const ScreenRoot& s : screens) images(images, *s.object);
  const Catalog& catalog = runtime.catalog();
  ReadNewPictures(catalog, wanted);

  for (const Command& c : commands_) Paint(catalog, c);
  DropUnusedTexts();
  DropUnusedSizes();
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
  std::swap(commands_, drawn_);
}

void SdlRenderer::Paint(const Catalog& catalog, const Command& c) {
  bool drawn = true;
  switch (c.kind) {
    case Command::Kind::Clear:
      if (!(surface_ && !c.name.empty() && CoversTarget(catalog, c.name, c.rect, c.color))) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
      }
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      return;
    case Command::Kind::Picture:
      drawn = c.name.empty() || c.color.a == 0 || PaintPicture(catalog, c.name, c.rect, c.color, c.steady);
      if (!drawn) ++stats_.missing;
      break;
    case Command::Kind::Fill:
      PaintFill(c.rect, c.color);
      break;
    case Command::Kind::Label:
      PaintText(catalog, c);
      return;
  }
  if (c.counts == Command::Counts::Particle) ++stats_.particles;
  if (drawn && c.counts == Command::Counts::Sprite) ++stats_.sprites;
  if (drawn && c.counts == Command::Counts::Image) ++stats_.images;
}

bool SdlRenderer::WindowChanged() {
  if (!window_) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const bool changed = w != outputW_ || h != outputH_;
  outputW_ = w;
  outputH_ = h;
  return changed;
}

int SdlRenderer::WatchWindow(void* self, SDL_Event* event) {
  auto* r = static_cast<SdlRenderer*>(self);
  // Anything that happens to the window (shown again, uncovered, resized) or to the
  // renderer's textures may have cost the picture on the screen.
  if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET ||
      (event->type == SDL_WINDOWEVENT && event->window.windowID == r->windowId_))
    r->stale_ = true;
  return 1;
}

// ---------------------------------------------------------------- offscreen

bool SdlRenderer::SavePicture(const std::filesystem::path& file) const {
  if (!surface_) return false;
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".bmp") return WriteBmp(*surface_, file);
  return WritePng(*surface_, file);
}

Color SdlRenderer::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  std::uint32_t pixel = 0;
  SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  Color c;
  SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& file) {
  try {
    SdlRenderer offscreen(SdlRenderer::Target::Offscreen);
    offscreen.Draw(runtime);
    return offscreen.SavePicture(file);
  } catch (const std::runtime_error& e) {
    LogError(e.what());
    return false;
  }
}

}  // namespace fg
