// render_check: load pictures through SDL2_image (the same SVG rasteriser the
// game uses) and paste them into a PNG contact sheet for eyeballing.
//
// Build (done by tools/art/check_render.sh):
//   g++ -O2 -std=c++20 render_check.cpp -o /tmp/render_check \
//       $(pkg-config --cflags --libs sdl2 SDL2_image)
//
// Usage:
//   render_check OUT.png COLS CELL_W CELL_H BG [options] FILE...
//     BG        background colour as RRGGBB, or "checker" for a grey checkerboard
//     options:  --pad N      gap between cells in pixels (default 8)
//               --stats      print per-picture alpha statistics
//   A FILE of "-" leaves its cell empty (keeps rows aligned).
//   Pictures are drawn at native size when they fit the cell, otherwise
//   scaled down with an area filter, centred in their cell.
//
//   render_check --scene OUT.png BG.svg GLASS.svg FRUIT...
//     mock play field at the 1080x1920 reference size and game scale (about
//     43 px per world unit): the background, four glasses in a row and the
//     fruits stacked inside them, four per glass, bottom first.  Shows
//     whether fruit and glass stand out against each scene.
//
// Exit status is non-zero when any picture fails to load, so the script can
// stop on broken SVG.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns picture files into one opaque sheet, held row by row as premultiplied float pixels, and
// writes it as a PNG. main takes one of two routes: scene() composes the mock play field through
// loadPicture and paste, while the contact sheet is built in main with its own loading and
// blending loop. On both routes a loaded picture passes through toFloats, then through resample if
// its size doesn't suit, and is laid over pixels that are already opaque before savePng ends the
// work. A failed fruit or sheet picture is counted and skipped, but a scene can't go on without
// its background and glass.
struct Rgba {
    float r, g, b, a;  // premultiplied, 0..1
};

// Parsing stops at the first character that isn't a hex digit, so "FF8000" gives 0xFF8000, while
// "#FF8000" gives 0, which is black.
Uint32 parseHex(const char* s) { return static_cast<Uint32>(std::strtoul(s, nullptr, 16)); }

// Reads a 32-bit RGBA copy of the surface into premultiplied floats.
std::vector<Rgba> toFloats(SDL_Surface* src) {
    // RGBA32 puts the bytes in the order R, G, B, A in memory on every platform, so p[0] to p[3]
    // can be read without looking at the source format. This copy is freed below; src stays the
    // caller's.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<Rgba> out(static_cast<size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch because SDL may pad a row beyond w * 4 bytes.
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = row + x * 4;
            float a = p[3] / 255.0f;
            // Red 255 at alpha 51 is stored as r 0.2, a 0.2.
            out[static_cast<size_t>(y) * s->w + x] = {p[0] / 255.0f * a, p[1] / 255.0f * a,
                                                      p[2] / 255.0f * a, a};
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// Area-filtered resample (box filter over the source footprint).
std::vector<Rgba> resample(const std::vector<Rgba>& src, int sw, int sh, int dw, int dh) {
    std::vector<Rgba> dst(static_cast<size_t>(dw) * dh, {0, 0, 0, 0});
    // Source pixels per target pixel. Going from 3 wide to 2 gives fx 1.5: target 0 covers 0 to
    // 1.5, so source 0 weighs 1, source 1 weighs 0.5, and the sum is divided by 1.5. When
    // enlarging, the footprint is smaller than one source pixel and the same sums still hold.
    const double fx = static_cast<double>(sw) / dw, fy = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        double y0 = y * fy, y1 = (y + 1) * fy;
        for (int x = 0; x < dw; ++x) {
            double x0 = x * fx, x1 = (x + 1) * fx;
            double r = 0, g = 0, b = 0, a = 0, wsum = 0;
            // The cap at sh keeps a footprint whose end rounds slightly above the picture's height
            // from reading past the last row; sw does the same for columns.
            for (int sy = static_cast<int>(y0); sy < std::min<double>(sh, std::ceil(y1)); ++sy) {
                double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < std::min<double>(sw, std::ceil(x1)); ++sx) {
                    double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
                    double w = wx * wy;
                    const Rgba& p = src[static_cast<size_t>(sy) * sw + sx];
                    // With premultiplied colour a transparent pixel adds weight but no colour, so
                    // its hidden RGB can't tint the edges.
                    r += p.r * w; g += p.g * w; b += p.b * w; a += p.a * w; wsum += w;
                }
            }
            if (wsum > 0) dst[static_cast<size_t>(y) * dw + x] = {float(r / wsum), float(g / wsum),
                                                                  float(b / wsum), float(a / wsum)};
        }
    }
    return dst;
}

// Prints how much of the picture is covered, its inclusive bounding box, and how far it reaches
// from the centre relative to half the shorter side. A value of 1 touches the inscribed circle; a
// filled 100x100 square gives 70.0 / 50, or 1.40. A picture with nothing covered keeps the
// starting values, so its box reads w,h to -1,-1.
void printStats(const char* name, const std::vector<Rgba>& px, int w, int h) {
    int minx = w, miny = h, maxx = -1, maxy = -1;
    long covered = 0;
    double maxr = 0;
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels under a tenth of full alpha count as empty, so faint soft edges don't widen
            // the box or the radius.
            if (px[static_cast<size_t>(y) * w + x].a < 0.1f) continue;
            ++covered;
            minx = std::min(minx, x); maxx = std::max(maxx, x);
            miny = std::min(miny, y); maxy = std::max(maxy, y);
            maxr = std::max(maxr, std::hypot(x + 0.5 - cx, y + 0.5 - cy));
        }
    std::printf("%-60s %4dx%-4d cover %5.1f%%  bbox %d,%d-%d,%d  maxr/half %.2f\n", name, w, h,
                100.0 * covered / (static_cast<double>(w) * h), minx, miny, maxx, maxy,
                maxr / (std::min(w, h) / 2.0));
}

struct Picture {
    std::vector<Rgba> px;
    int w = 0, h = 0;
};

// Loads at native size when dw and dh are left at 0, otherwise stretches to exactly dw by dh
// without keeping the proportions. On failure out is left untouched.
bool loadPicture(const std::string& path, Picture& out, int dw = 0, int dh = 0) {
    SDL_Surface* img = IMG_Load(path.c_str());
    if (!img) {
        std::fprintf(stderr, "FAILED %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    out.px = toFloats(img);
    out.w = img->w;
    out.h = img->h;
    SDL_FreeSurface(img);
    if (dw > 0 && dh > 0 && (dw != out.w || dh != out.h)) {
        // resample needs the old out.w and out.h, so they are overwritten only afterwards.
        out.px = resample(out.px, out.w, out.h, dw, dh);
        out.w = dw;
        out.h = dh;
    }
    return true;
}

// Draws p with its top left corner at ox, oy and drops whatever falls outside dst. The target must
// already be opaque, since the result's alpha is set to 1.
void paste(std::vector<Rgba>& dst, int dw, int dh, const Picture& p, int ox, int oy) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= dw || ty >= dh) continue;
            const Rgba& s = p.px[static_cast<size_t>(y) * p.w + x];
            Rgba& d = dst[static_cast<size_t>(ty) * dw + tx];
            // Source-over for premultiplied colour: half-transparent white (0.5) over 0.2 gives
            // 0.5 + 0.2 * 0.5 = 0.6.
            d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), 1};
        }
}

bool savePng(const std::vector<Rgba>& px, int w, int h, const char* path) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_LockSurface(out);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgba& c = px[static_cast<size_t>(y) * w + x];
            Uint8* p = row + x * 4;
            // Since the sheet is opaque, premultiplied and plain colour are the same and nothing
            // has to be divided by alpha. Adding 0.5 rounds to nearest: 0.62 becomes 158.6 and is
            // cut to 158.
            p[0] = static_cast<Uint8>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<Uint8>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<Uint8>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = 255;
        }
    }
    SDL_UnlockSurface(out);
    bool ok = IMG_SavePNG(out, path) == 0;
    if (!ok) std::fprintf(stderr, "could not write %s: %s\n", path, IMG_GetError());
    SDL_FreeSurface(out);
    return ok;
}

int scene(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s --scene OUT.png BG.svg GLASS.svg FRUIT...\n", argv[0]);
        return 2;
    }
    const int W = 1080, H = 1920;
    // About 42.67, which makes the glass 102 by 367 pixels and a fruit 77 square.
    const double unit = H / 45.0;  // px per world unit
    std::vector<Rgba> canvas(static_cast<size_t>(W) * H, {0, 0, 0, 1});
    Picture bg, glass;
    if (!loadPicture(argv[3], bg, W, H) ||
        !loadPicture(argv[4], glass, static_cast<int>(2.4 * unit + 0.5), static_cast<int>(8.6 * unit + 0.5)))
        return 1;
    paste(canvas, W, H, bg, 0, 0);
    const int fruitPx = static_cast<int>(1.8 * unit + 0.5);
    const int glasses = 4;
    const double gap = 3.2 * unit;
    // Centre of the first glass, chosen so the row is centred: 540 - 136.5 * 1.5 is about 335, and
    // the glass's left edge lands at 284.
    const double x0 = W / 2.0 - gap * (glasses - 1) / 2.0;
    const int gy = static_cast<int>(H * 0.42);
    int failures = 0;
    for (int g = 0; g < glasses; ++g) {
        const int gx = static_cast<int>(x0 + g * gap - glass.w / 2.0);
        for (int k = 0; k < 4; ++k) {
            // Fruits start at argv[5], so the second glass begins at argv[9]. Running out ends
            // only this glass's stack; later glasses are still drawn, empty.
            int idx = 5 + g * 4 + k;
            if (idx >= argc) break;
            Picture f;
            if (!loadPicture(argv[idx], f, fruitPx, fruitPx)) { ++failures; continue; }
            const int fx = gx + (glass.w - fruitPx) / 2;
            // Stacks upwards from 0.35 units above the glass's bottom edge: 806 + 367 - 14 - 77 =
            // 1082 for the lowest fruit, then 77 less for each one above.
            const int fy = gy + glass.h - static_cast<int>(0.35 * unit) - (k + 1) * fruitPx;
            paste(canvas, W, H, f, fx, fy);
        }
        // The glass goes on after its fruits so that they show through it.
        paste(canvas, W, H, glass, gx, gy);
    }
    if (!savePng(canvas, W, H, argv[2])) return 1;
    std::printf("wrote %s\n", argv[2]);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !std::strcmp(argv[1], "--scene")) {
        if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) return 1;
        int rc = scene(argc, argv);
        IMG_Quit();
        SDL_Quit();
        return rc;
    }
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s OUT.png COLS CELL_W CELL_H BG [--pad N] [--stats] FILE...\n",
                     argv[0]);
        return 2;
    }
    const char* outPath = argv[1];
    const int cols = std::atoi(argv[2]);
    const int cellW = std::atoi(argv[3]);
    const int cellH = std::atoi(argv[4]);
    const std::string bg = argv[5];
    int pad = 8;
    bool stats = false;
    std::vector<std::string> files;
    for (int i = 6; i < argc; ++i) {
        // Options are recognised anywhere after BG, even between files. A --pad with no value
        // behind it is taken as a file name.
        if (!std::strcmp(argv[i], "--pad") && i + 1 < argc) pad = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--stats")) stats = true;
        else files.emplace_back(argv[i]);
    }
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL init failed: %s\n", SDL_GetError());
        return 1;
    }
    const int n = static_cast<int>(files.size());
    // Rounds up, so 7 files in 3 columns take 3 rows. Entries of "-" count too, as they hold a
    // cell.
    const int rows = (n + cols - 1) / cols;
    const int sheetW = pad + cols * (cellW + pad), sheetH = pad + rows * (cellH + pad);
    std::vector<Rgba> sheet(static_cast<size_t>(sheetW) * sheetH);
    const Uint32 bgc = bg == "checker" ? 0 : parseHex(bg.c_str());
    for (int y = 0; y < sheetH; ++y)
        for (int x = 0; x < sheetW; ++x) {
            float v;
            Rgba c;
            if (bg == "checker") {
                // Squares of 16 pixels, light where the column and row numbers add up to an odd
                // number.
                v = (((x / 16) + (y / 16)) & 1) ? 0.80f : 0.62f;
                c = {v, v, v, 1};
            } else {
                c = {((bgc >> 16) & 255) / 255.0f, ((bgc >> 8) & 255) / 255.0f, (bgc & 255) / 255.0f, 1};
            }
            sheet[static_cast<size_t>(y) * sheetW + x] = c;
        }

    int failures = 0;
    for (int i = 0; i < n; ++i) {
        if (files[i] == "-") continue;
        SDL_Surface* img = IMG_Load(files[i].c_str());
        if (!img) {
            std::fprintf(stderr, "FAILED %s: %s\n", files[i].c_str(), IMG_GetError());
            ++failures;
            continue;
        }
        std::vector<Rgba> px = toFloats(img);
        int w = img->w, h = img->h;
        // Runs before any shrinking, so the figures describe the native size.
        if (stats) printStats(files[i].c_str(), px, w, h);
        SDL_FreeSurface(img);
        if (w > cellW || h > cellH) {
            // The tighter direction decides: 200x100 in a 100x100 cell is halved to 100x50. The
            // floor of 1 below keeps a very thin picture from vanishing.
            double s = std::min(static_cast<double>(cellW) / w, static_cast<double>(cellH) / h);
            int dw = std::max(1, static_cast<int>(w * s)), dh = std::max(1, static_cast<int>(h * s));
            px = resample(px, w, h, dw, dh);
            w = dw; h = dh;
        }
        // The place follows from i alone, so a skipped or failed file leaves its cell empty and
        // the others don't move up.
        const int ox = pad + (i % cols) * (cellW + pad) + (cellW - w) / 2;
        const int oy = pad + (i / cols) * (cellH + pad) + (cellH - h) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba& s = px[static_cast<size_t>(y) * w + x];
                Rgba& d = sheet[static_cast<size_t>(oy + y) * sheetW + ox + x];
                d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), 1};
            }
    }

    // The sheet is written even when some pictures failed; the exit status still reports them.
    if (!savePng(sheet, sheetW, sheetH, outPath)) return 1;
    std::printf("wrote %s (%d pictures, %d failed)\n", outPath, n, failures);
    IMG_Quit();
    SDL_Quit();
    return failures ? 1 : 0;
}
