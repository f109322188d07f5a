#include "sdl/svg_raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "engine/svg_size.h"

namespace fg {
namespace {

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

// A root that can be stretched: its width and height plain numbers, its viewBox
// "0 0 width height", nothing that moves or fits the view otherwise.
struct PlainRoot {
  std::size_t open = 0, close = 0;  // the root element's text: [open, close)
  Span width, height;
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
  return p;
}

// The picture's text with its root made `width` x `height` pixels and its view stretched
// over them: its proportions not kept.
std::string StretchedText(std::string_view text, const PlainRoot& p, int width, int height) {
  std::string root(text.substr(p.open, p.close - p.open));
  // The later value first, so that the earlier one's place stays where it was.
  std::pair<Span, std::string> values[] = {{p.width, std::to_string(width)}, {p.height, std::to_string(height)}};
  if (values[0].first.from < values[1].first.from) std::swap(values[0], values[1]);
  for (const auto& [span, value] : values) root.replace(span.from, span.end - span.from, value);
  root += " preserveAspectRatio=\"none\"";
  std::string out(text.substr(0, p.open));
  out += root;
  out += text.substr(p.close);
  return out;
}

// The size SDL's image library rasterises a picture of (w, h) at when asked to fit it into
// (boxW, boxH) with its proportions kept.
std::pair<int, int> FittedSize(int w, int h, int boxW, int boxH) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float scale = std::min(static_cast<float>(boxW) / fw, static_cast<float>(boxH) / fh);
  return {static_cast<int>(std::ceil(fw * scale)), static_cast<int>(std::ceil(fh * scale))};
}

}  // namespace

SDL_Surface* RasteriseSvg(std::string_view text, int width, int height) { return RasteriseWhole(text, width, height); }

SDL_Surface* RasteriseSvgStretched(std::string_view text, int width, int height) {
  const auto root = width > 0 && height > 0 ? PlainRootOf(text) : std::nullopt;
  return root ? RasteriseWhole(StretchedText(text, *root, width, height), width, height) : nullptr;
}

SDL_Surface* RasteriseSvgToFill(std::string_view text, std::pair<int, int> own, int width, int height) {
  if (FittedSize(own.first, own.second, width, height) != std::make_pair(width, height)) {
    if (SDL_Surface* stretched = RasteriseSvgStretched(text, width, height)) return stretched;
    std::tie(width, height) = CoverSize(own.first, own.second, width, height);
  }
  return RasteriseWhole(text, width, height);
}

}  // namespace fg
