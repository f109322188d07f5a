#include "sdl/picture_header.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <vector>

namespace fg {
namespace {

using Bytes = std::string_view;

std::uint32_t Big16(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
std::uint32_t Big32(Bytes b, std::size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }
std::uint32_t Little16(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::int32_t Little32(Bytes b, std::size_t at) {
  return static_cast<std::int32_t>(Little16(b, at) | Little16(b, at + 2) << 16);
}

bool StartsWith(Bytes b, Bytes prefix) { return b.substr(0, prefix.size()) == prefix; }

// A stated size checked against the bounds; `w` and `h` in whole pixels.
std::optional<PictureHeader> Sized(PictureKind kind, double w, double h, std::string& why) {
  if (!(w > 0) || !(h > 0)) {
    why = "the picture states no size";
    return std::nullopt;
  }
  const double side = std::max(w, h);
  if (side > kMaxPictureSide || w * h > static_cast<double>(kMaxPicturePixels)) {
    char stated[64];
    std::snprintf(stated, sizeof stated, "%.0fx%.0f", std::ceil(w), std::ceil(h));
    why = std::string("the picture states a size of ") + stated + ", larger than " + std::to_string(kMaxPictureSide) +
          " on a side or " + std::to_string(kMaxPicturePixels >> 20) + " M pixels";
    return std::nullopt;
  }
  // Whole pixels, up from a fraction (but not from a unit's rounding: 254mm is 960 pixels).
  auto whole = [](double v) { return static_cast<int>(std::ceil(v - 1e-6)); };
  return PictureHeader{kind, std::max(1, whole(w)), std::max(1, whole(h))};
}

std::optional<PictureHeader> Damaged(const char* kind, std::string& why) {
  why = std::string("damaged ") + kind + " header";
  return std::nullopt;
}

std::optional<PictureHeader> PngHeader(Bytes b, std::string& why) {
  // The signature, then the first chunk: IHDR, 13 bytes, width and height first.
  if (b.size() < 24 || Big32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return Damaged("PNG", why);
  const std::uint32_t w = Big32(b, 16), h = Big32(b, 20);
  return Sized(PictureKind::Png, w, h, why);
}

std::optional<PictureHeader> JpegHeader(Bytes b, std::string& why) {
  // The markers after the start of the image, each with its length, up to the first frame
  // header (SOF0 to SOF15, but for the table markers DHT, JPG and DAC among them).
  std::size_t at = 2;
  for (;;) {
    if (at >= b.size() || static_cast<unsigned char>(b[at]) != 0xFF) return Damaged("JPEG", why);
    while (at < b.size() && static_cast<unsigned char>(b[at]) == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return Damaged("JPEG", why);
    const unsigned marker = static_cast<unsigned char>(b[at]);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      ++at;  // markers without a length
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) {
      why = "the JPEG states no size";
      return std::nullopt;
    }
    if (at + 2 >= b.size()) return Damaged("JPEG", why);
    const std::uint32_t length = Big16(b, at + 1);
    if (length < 2) return Damaged("JPEG", why);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Length, precision, height, width.
      if (length < 8 || at + 8 >= b.size()) return Damaged("JPEG", why);
      return Sized(PictureKind::Jpeg, Big16(b, at + 6), Big16(b, at + 4), why);
    }
    at += 1 + length;
  }
}

std::optional<PictureHeader> BmpHeader(Bytes b, std::string& why) {
  if (b.size() < 26) return Damaged("BMP", why);
  const std::int32_t infoSize = Little32(b, 14);
  double w = 0, h = 0;
  if (infoSize == 12) {  // the old core header: 16-bit sides
    w = Little16(b, 18);
    h = Little16(b, 20);
  } else if (infoSize >= 40) {
    // A negative height is a picture stored top row first.
    w = Little32(b, 18);
    h = std::fabs(static_cast<double>(Little32(b, 22)));
  } else {
    return Damaged("BMP", why);
  }
  return Sized(PictureKind::Bmp, w, h, why);
}

// ---------------------------------------------------------------- vector pictures
//
// The text is read the way SDL's image library's SVG reader reads it, so that these checks
// see the elements and attributes it will: a tag runs from '<' to the next '>', whatever is
// between (quotes and comments included); one whose name starts with '/', '?' or '!' is
// no element; an attribute's name runs to a blank or '=', and its value is whatever lies
// between the next two quotes of a kind.

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Attr {
  Bytes name, value;
};

// An element: its name and attributes, from the text between its '<' and its '>'.
struct Element {
  Bytes name;
  std::vector<Attr> attrs;
  bool closed = false;  // "<svg ... />"
  // The value of its last attribute of that name (a later one overrides an earlier one).
  std::optional<Bytes> Get(Bytes key) const {
    std::optional<Bytes> found;
    for (const Attr& a : attrs)
      if (a.name == key) found = a.value;
    return found;
  }
};

// The name of an end tag ("defs" of "</defs>"), empty for any other tag.
Bytes EndTagName(Bytes tag) {
  std::size_t i = 0;
  while (i < tag.size() && IsSpace(tag[i])) ++i;
  if (i >= tag.size() || tag[i] != '/') return {};
  const std::size_t from = ++i;
  while (i < tag.size() && !IsSpace(tag[i])) ++i;
  return tag.substr(from, i - from);
}

// Nothing for a tag that is no element (an end tag, a comment, a declaration).
std::optional<Element> ElementOf(Bytes tag) {
  std::size_t i = 0;
  while (i < tag.size() && IsSpace(tag[i])) ++i;
  if (i >= tag.size() || tag[i] == '/' || tag[i] == '?' || tag[i] == '!') return std::nullopt;
  Element e;
  const std::size_t name = i;
  while (i < tag.size() && !IsSpace(tag[i])) ++i;
  e.name = tag.substr(name, i - name);
  // The reader keeps no more than this many attributes of an element.
  constexpr std::size_t kMostAttributes = 127;
  for (++i; i < tag.size() && e.attrs.size() < kMostAttributes;) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size()) break;
    if (tag[i] == '/') {
      e.closed = true;
      break;
    }
    const std::size_t from = i;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
    const Bytes key = tag.substr(from, i - from);
    ++i;
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
    if (i >= tag.size()) break;
    const std::size_t end = std::min(tag.find(tag[i], i + 1), tag.size());
    e.attrs.push_back({key, tag.substr(i + 1, end - i - 1)});
    i = end + 1;
  }
  return e;
}

// A number at the start of `text` (an optional sign, digits, a fraction, an exponent), and
// how many characters it takes; nothing when `text` does not start with one.
std::optional<std::pair<double, std::size_t>> NumberAt(Bytes text) {
  std::size_t i = 0;
  const bool minus = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i >= text.size() || !(IsDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))))
    return std::nullopt;
  double v = 0;
  const auto [last, error] = std::from_chars(text.data() + i, text.data() + text.size(), v);
  const std::size_t used = static_cast<std::size_t>(last - text.data());
  // A number too large for a double is as large as any.
  if (error == std::errc::result_out_of_range) v = HUGE_VAL;
  else if (error != std::errc()) return std::nullopt;
  return std::make_pair(minus ? -v : v, used);
}

// The numbers of one tag's text, counted generously: every number in it but those of
// colours ("#5a3b2c") and of names.
struct TagNumbers {
  long long count = 0;
  double largest = 0;
};

TagNumbers NumbersOf(Bytes tag) {
  TagNumbers out;
  for (std::size_t i = 0; i < tag.size();) {
    const char c = tag[i];
    if (c == '#') {
      ++i;
      while (i < tag.size() && (IsLetter(tag[i]) || IsDigit(tag[i]))) ++i;
    } else if (IsLetter(c)) {
      // Names, and the letters of path commands: the digits after them are numbers.
      while (i < tag.size() && (IsLetter(tag[i]) || tag[i] == '-' || tag[i] == ':')) ++i;
    } else if (const auto number = NumberAt(tag.substr(i))) {
      ++out.count;
      out.largest = std::max(out.largest, std::fabs(number->first));
      i += std::max<std::size_t>(number->second, 1);
    } else {
      ++i;
    }
  }
  return out;
}

// The sum of the numbers of a text ("14 10", "4,2").
double SumOf(Bytes text) {
  double sum = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (const auto number = NumberAt(text.substr(i))) {
      sum += std::fabs(number->first);
      i += number->second;
    } else {
      ++i;
    }
  }
  return sum;
}

// The length of one cycle of an element's dash array, in the picture's units; 0 when it
// has none.
double DashCycle(const Element& e) {
  if (const std::optional<Bytes> value = e.Get("stroke-dasharray")) return SumOf(*value);
  // Or in its style: "stroke-dasharray: 4 2".
  const std::optional<Bytes> style = e.Get("style");
  constexpr Bytes kKey = "stroke-dasharray";
  const std::size_t at = style ? style->find(kKey) : Bytes::npos;
  if (at == Bytes::npos) return 0;
  const Bytes rest = style->substr(at + kKey.size());
  return SumOf(rest.substr(0, rest.find(';')));
}

// A length of the root element ("200", "200px", "52.9mm") in pixels, as the reader turns it
// into pixels (at 96 per inch); nothing for one relative to something else (%, em) or none
// at all.
std::optional<double> RootLength(std::optional<Bytes> value) {
  if (!value) return std::nullopt;
  Bytes v = *value;
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  const auto number = NumberAt(v);
  if (!number || !(number->first > 0)) return std::nullopt;
  const Bytes unit = v.substr(number->second);
  static constexpr std::pair<const char*, double> kUnits[] = {
      {"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 96.0 / 6}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
  for (const auto& [name, pixels] : kUnits)
    if (unit == name) return number->first * pixels;
  return std::nullopt;
}

std::optional<PictureHeader> SvgHeader(Bytes text, std::string& why) {
  if (text.size() > kLargestSvgText) {
    why = "a vector picture larger than " + std::to_string(kLargestSvgText >> 20) + " MB";
    return std::nullopt;
  }
  // The reader reads the text up to its first NUL: a NUL would hide the rest from these
  // checks' view of what it reads, and no text holds one.
  if (text.find('\0') != Bytes::npos) return Damaged("SVG", why);
  int elements = 0;
  long long numbers = 0;
  double largest = 0, shortestDash = 0;
  bool transformed = false;
  // The reader passes over all but gradients inside <defs>, a root among them too.
  bool inDefs = false;
  // The stops of each gradient: the reader gives each stop to the gradient begun last, and
  // reads past the stops of a gradient of one stop, as it has them when a shape that may
  // use it is read (or at the end).
  std::vector<int> stops;
  bool oneStop = false;
  std::optional<Element> root;
  std::size_t rootAt = 0;
  for (std::size_t at = text.find('<'); at != Bytes::npos; at = text.find('<', at)) {
    const std::size_t end = text.find('>', at + 1);
    if (end == Bytes::npos) {
      why = "damaged SVG: a tag without its end";
      return std::nullopt;
    }
    const Bytes tag = text.substr(at + 1, end - at - 1);
    const TagNumbers n = NumbersOf(tag);
    numbers += n.count;
    largest = std::max(largest, n.largest);
    if (EndTagName(tag) == "defs") inDefs = false;
    if (const std::optional<Element> e = ElementOf(tag)) {
      if (++elements > kMaxSvgElements) {
        why = "a vector picture of more than " + std::to_string(kMaxSvgElements) + " elements";
        return std::nullopt;
      }
      if (n.count > kMaxSvgNumbersInElement) {
        why = "a vector picture with an element of more than " + std::to_string(kMaxSvgNumbersInElement) + " numbers";
        return std::nullopt;
      }
      if (e->name == "svg") {
        // Each root sets the picture's size again, and one in <defs> none: only one is
        // read, where it counts.
        if (root || inDefs) {
          why = "damaged SVG: more than one root";
          return std::nullopt;
        }
        root = e;
        rootAt = at;
      }
      if (e->name == "defs" && !e->closed) inDefs = true;
      if (e->name == "linearGradient" || e->name == "radialGradient") stops.push_back(0);
      if (e->name == "stop" && !stops.empty()) ++stops.back();
      static constexpr Bytes kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
      if (!inDefs && std::find(std::begin(kShapes), std::end(kShapes), e->name) != std::end(kShapes))
        oneStop = oneStop || std::find(stops.begin(), stops.end(), 1) != stops.end();
      transformed = transformed || e->Get("transform");
      if (const double cycle = DashCycle(*e); cycle > 0)
        shortestDash = shortestDash > 0 ? std::min(shortestDash, cycle) : cycle;
    }
    at = end + 1;
  }
  if (numbers > kMaxSvgNumbers) {
    why = "a vector picture of more than " + std::to_string(kMaxSvgNumbers) + " numbers";
    return std::nullopt;
  }
  if (largest > kLargestSvgNumber) {
    why = "a vector picture with a number beyond " + std::to_string(static_cast<long long>(kLargestSvgNumber));
    return std::nullopt;
  }
  if (shortestDash > 0) {
    // However its numbers are laid out, the outlines are no longer than a line between
    // two of its farthest points for every two numbers; a transform could stretch them
    // past that, so a dashed picture has none.
    if (transformed) {
      why = "a vector picture with dashed outlines and transforms";
      return std::nullopt;
    }
    const double longest = static_cast<double>(numbers) / 2 * 2 * std::sqrt(2.0) * std::max(largest, 1.0);
    if (longest / shortestDash > kMaxSvgDashes) {
      why = "a vector picture whose dashed outlines would be cut into too many dashes";
      return std::nullopt;
    }
  }
  if (oneStop || std::find(stops.begin(), stops.end(), 1) != stops.end()) {
    why = "a vector picture with a gradient of one stop";
    return std::nullopt;
  }
  if (!root) return Damaged("SVG", why);
  // Its size as the reader takes it: the width and height in absolute units, otherwise
  // those of the view box.
  std::optional<double> w = RootLength(root->Get("width")), h = RootLength(root->Get("height"));
  if (!w || !h) {
    double box[4] = {0, 0, 0, 0};
    if (const std::optional<Bytes> viewBox = root->Get("viewBox")) {
      std::size_t i = 0;
      for (double& v : box) {
        while (i < viewBox->size() && (IsSpace((*viewBox)[i]) || (*viewBox)[i] == ',')) ++i;
        const auto number = NumberAt(viewBox->substr(i));
        if (!number) break;
        v = number->first;
        i += number->second;
      }
    }
    if (!w) w = box[2];
    if (!h) h = box[3];
  }
  std::optional<PictureHeader> header = Sized(PictureKind::Svg, *w, *h, why);
  if (header) header->svgRoot = rootAt;
  return header;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string& why) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return PngHeader(bytes, why);
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return JpegHeader(bytes, why);
  if (StartsWith(bytes, "BM")) return BmpHeader(bytes, why);
  // As SDL's image library tells a vector picture: its root near the start of its text.
  if (bytes.substr(0, 4096).find("<svg") != Bytes::npos) return SvgHeader(bytes, why);
  why = "not a PNG, JPEG, BMP or SVG picture";
  return std::nullopt;
}

std::string SvgStatingItsSize(std::string_view text, const PictureHeader& header) {
  const std::size_t close = text.find('>', header.svgRoot);
  const std::optional<Element> root =
      close == Bytes::npos ? std::nullopt : ElementOf(text.substr(header.svgRoot + 1, close - header.svgRoot - 1));
  if (header.kind != PictureKind::Svg || !root || root->name != "svg") return std::string(text);
  // The root made again from its attributes as the reader reads them, but for its width
  // and height: the header's, in pixels, first.
  std::string made = "<svg width=\"";
  made += std::to_string(header.width);
  made += "\" height=\"";
  made += std::to_string(header.height);
  made += '"';
  for (const Attr& a : root->attrs) {
    if (a.name == "width" || a.name == "height") continue;
    const char quote = a.value.find('"') == Bytes::npos ? '"' : '\'';
    made += ' ';
    made.append(a.name);
    made += '=';
    made += quote;
    made.append(a.value);
    made += quote;
  }
  made += root->closed ? "/" : "";
  return std::string(text.substr(0, header.svgRoot)) + made + std::string(text.substr(close));
}

SDL_Surface* DecodeRasterPicture(SDL_RWops* rw, PictureKind kind) {
  switch (kind) {
    case PictureKind::Png: return IMG_LoadPNG_RW(rw);
    case PictureKind::Jpeg: return IMG_LoadJPG_RW(rw);
    case PictureKind::Bmp: return IMG_LoadBMP_RW(rw);
    case PictureKind::Svg: break;
  }
  SDL_SetError("not a raster picture");
  return nullptr;
}

}  // namespace fg
