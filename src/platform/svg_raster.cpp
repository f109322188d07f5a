#include "platform/svg_raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fg {
namespace {

// Fewer rows than this in a band are not worth a thread.
constexpr int kMinBandRows = 96;
constexpr int kMaxBands = 8;

SDL_Surface* RasteriseWhole(std::string_view text, int width, int height) {
  if (text.size() > INT_MAX) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return surface;
}

// Where an attribute's value lies in the root element: [from, end).
struct Span {
  std::size_t from = 0, end = 0;
};

std::optional<Span> ValueOf(std::string_view root, std::string_view key) {
  const std::size_t at = root.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t from = at + key.size();
  const std::size_t end = root.find('"', from);
  if (end == std::string_view::npos) return std::nullopt;
  return Span{from, end};
}

std::optional<double> Number(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == ',')) value.remove_prefix(1);
  double v = 0;
  const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (error != std::errc() || last != value.data() + value.size()) return std::nullopt;
  return v;
}

// A root that can be cut into bands: its width and height plain numbers, its viewBox
// "0 0 width height", nothing that moves or fits the view otherwise.
struct PlainRoot {
  std::size_t open = 0, close = 0;  // the root element's text: [open, close)
  Span width, height, viewBox;
  double w = 0, h = 0;
};

std::optional<PlainRoot> PlainRootOf(std::string_view text) {
  PlainRoot p;
  p.open = text.find("<svg");
  if (p.open == std::string_view::npos) return std::nullopt;
  p.close = text.find('>', p.open);
  if (p.close == std::string_view::npos) return std::nullopt;
  const std::string_view root = text.substr(p.open, p.close - p.open);
  if (root.find("preserveAspectRatio") != std::string_view::npos) return std::nullopt;
  // Each key starts with a space, so that "width" is not found in "stroke-width".
  const auto w = ValueOf(root, " width=\""), h = ValueOf(root, " height=\""), box = ValueOf(root, " viewBox=\"");
  if (!w || !h || !box) return std::nullopt;
  const auto wv = Number(root.substr(w->from, w->end - w->from));
  const auto hv = Number(root.substr(h->from, h->end - h->from));
  if (!wv || !hv || !(*wv >= 1) || !(*hv >= 1)) return std::nullopt;
  // The viewBox's four numbers, apart by blanks or commas.
  std::string_view rest = root.substr(box->from, box->end - box->from);
  double v[4];
  for (double& n : v) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find(' '), rest.find(','));
    const auto parsed = Number(rest.substr(0, end));
    if (!parsed) return std::nullopt;
    n = *parsed;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.empty() || v[0] != 0 || v[1] != 0 || v[2] != *wv || v[3] != *hv) return std::nullopt;
  p.width = *w;
  p.height = *h;
  p.viewBox = *box;
  p.w = *wv;
  p.h = *hv;
  return p;
}

std::string Format(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

// The picture's text with its view moved down to the rows from `top`, `rows` high (in the
// picture's own units).
std::string BandText(std::string_view text, const PlainRoot& p, double top, double rows) {
  std::string root(text.substr(p.open, p.close - p.open));
  // The later value first, so that the earlier one's place stays where it was.
  const std::string box = "0 " + Format(top) + " " + Format(p.w) + " " + Format(rows);
  const std::string height = Format(rows);
  if (p.viewBox.from > p.height.from) {
    root.replace(p.viewBox.from, p.viewBox.end - p.viewBox.from, box);
    root.replace(p.height.from, p.height.end - p.height.from, height);
  } else {
    root.replace(p.height.from, p.height.end - p.height.from, height);
    root.replace(p.viewBox.from, p.viewBox.end - p.viewBox.from, box);
  }
  std::string out(text.substr(0, p.open));
  out += root;
  out += text.substr(p.close);
  return out;
}

// The picture's text with its view's rows from `top`, `rows` high (in the picture's own
// units), stretched over a root of `width` x `height` pixels: its proportions not kept.
std::string StretchedBandText(std::string_view text, const PlainRoot& p, int width, int height, double top,
                              double rows) {
  std::string root(text.substr(p.open, p.close - p.open));
  // From the last value in the text to the first, so that the earlier places stay where they were.
  std::pair<Span, std::string> values[] = {{p.width, std::to_string(width)},
                                           {p.height, std::to_string(height)},
                                           {p.viewBox, "0 " + Format(top) + " " + Format(p.w) + " " + Format(rows)}};
  std::sort(std::begin(values), std::end(values),
            [](const auto& a, const auto& b) { return a.first.from > b.first.from; });
  for (const auto& [span, value] : values) root.replace(span.from, span.end - span.from, value);
  root += " preserveAspectRatio=\"none\"";
  std::string out(text.substr(0, p.open));
  out += root;
  out += text.substr(p.close);
  return out;
}

}  // namespace

int BandsFor(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Small pictures are quick as they are.
  if (static_cast<long long>(width) * height < 512 * 512) return 1;
  return std::clamp(std::min(threads, height / kMinBandRows), 1, kMaxBands);
}

SvgRaster::SvgRaster(std::vector<Band> bands, int width, int height)
    : bands_(std::move(bands)), width_(width), height_(height) {}

SvgRaster::SvgRaster(SvgRaster&& other) noexcept
    : bands_(std::exchange(other.bands_, {})), width_(other.width_), height_(other.height_) {}

SvgRaster& SvgRaster::operator=(SvgRaster&& other) noexcept {
  if (this != &other) {
    Free();
    bands_ = std::exchange(other.bands_, {});
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

SvgRaster::~SvgRaster() { Free(); }

void SvgRaster::Free() {
  for (const Band& b : bands_) SDL_FreeSurface(b.surface);
  bands_.clear();
}

SDL_Surface* SvgRaster::Join() {
  if (bands_.empty()) return nullptr;
  if (bands_.size() == 1) {
    SDL_Surface* only = bands_.front().surface;
    bands_.clear();
    return only;
  }
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, bands_.front().surface->format->format);
  if (full) {
    for (const Band& b : bands_)
      for (int y = 0; y < b.rows; ++y)
        std::memcpy(static_cast<std::uint8_t*>(full->pixels) + static_cast<std::ptrdiff_t>(b.top + y) * full->pitch,
                    static_cast<const std::uint8_t*>(b.surface->pixels) + static_cast<std::ptrdiff_t>(y) * b.surface->pitch,
                    static_cast<std::size_t>(width_) * 4);
  }
  Free();
  return full;
}

namespace {

// A picture of width x height in `bands` bands of rows, each made by `render(top, rows)`,
// the first on this thread and the rest side by side on threads of their own; empty when a
// band did not come out whole (a float rounding its size down) or in another format. The
// bands made go with the raster either way.
SvgRaster RasteriseInBands(int width, int height, int bands,
                           const std::function<SDL_Surface*(int top, int rows)>& render) {
  const int step = (height + bands - 1) / bands;
  auto band = [&](int index) -> SDL_Surface* {
    const int top = index * step;
    const int rows = std::min(height, top + step) - top;
    return rows > 0 ? render(top, rows) : nullptr;
  };
  std::vector<std::future<SDL_Surface*>> rest;
  for (int i = 1; i < bands; ++i)
    rest.push_back(std::async(std::launch::async, [&band, i] {
      SDL_Surface* s = band(i);
      // SDL keeps an error text per thread; this thread is not SDL's own.
      SDL_TLSCleanup();
      return s;
    }));
  std::vector<SDL_Surface*> parts{band(0)};
  for (auto& f : rest) parts.push_back(f.get());
  bool complete = true;
  std::vector<SvgRaster::Band> out;
  for (int i = 0; i < bands; ++i) {
    const int top = i * step;
    const int rows = std::min(height, top + step) - top;
    complete = complete && parts[i] && parts[i]->w >= width && parts[i]->h >= rows &&
               parts[i]->format->BytesPerPixel == 4 && parts[i]->format->format == parts[0]->format->format;
    out.push_back({parts[i], top, rows});
  }
  SvgRaster raster(std::move(out), width, height);
  if (!complete) return {};
  return raster;
}

}  // namespace

SvgRaster RasteriseSvgBands(std::string_view text, int width, int height, int bands) {
  auto whole = [&] {
    SDL_Surface* s = RasteriseWhole(text, width, height);
    return s ? SvgRaster({{s, 0, s->h}}, s->w, s->h) : SvgRaster();
  };
  const auto root = bands > 1 && width > 0 && height > 0 ? PlainRootOf(text) : std::nullopt;
  if (!root) return whole();
  // The scale and size SDL's image library gives the whole picture.
  const float scale = std::min(static_cast<float>(width) / static_cast<float>(root->w),
                               static_cast<float>(height) / static_cast<float>(root->h));
  const int fullW = static_cast<int>(std::ceil(static_cast<float>(root->w) * scale));
  const int fullH = static_cast<int>(std::ceil(static_cast<float>(root->h) * scale));
  bands = std::min(bands, fullH / kMinBandRows);
  if (bands < 2 || fullW <= 0) return whole();
  SvgRaster raster = RasteriseInBands(fullW, fullH, bands, [&](int top, int rows) {
    return RasteriseWhole(BandText(text, *root, top / static_cast<double>(scale), rows / static_cast<double>(scale)),
                          fullW, rows);
  });
  // A band that did not come out whole gives the whole picture in one go instead.
  return raster ? std::move(raster) : whole();
}

SvgRaster RasteriseSvgStretchedBands(std::string_view text, int width, int height, int bands) {
  const auto root = width > 0 && height > 0 ? PlainRootOf(text) : std::nullopt;
  if (!root) return {};
  // A band's rows in the picture's own units.
  const double unitsPerRow = root->h / height;
  bands = std::clamp(std::min(bands, height / kMinBandRows), 1, kMaxBands);
  // Empty when a band did not come out whole: the caller keeps the picture's proportions
  // instead.
  return RasteriseInBands(width, height, bands, [&](int top, int rows) {
    return RasteriseWhole(StretchedBandText(text, *root, width, rows, top * unitsPerRow, rows * unitsPerRow), width,
                          rows);
  });
}

SDL_Surface* RasteriseSvg(std::string_view text, int width, int height, int bands, int* cut) {
  SvgRaster raster = RasteriseSvgBands(text, width, height, bands);
  int parts = static_cast<int>(raster.bands().size());
  SDL_Surface* joined = raster.Join();
  // Without the memory to join the bands, the picture is rasterised in one go.
  if (!joined && parts > 1) {
    joined = RasteriseWhole(text, width, height);
    parts = 1;
  }
  if (cut) *cut = std::max(parts, 1);
  return joined;
}

}  // namespace fg
