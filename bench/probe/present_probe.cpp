// Preloaded into a program that draws with SDL2 (LD_PRELOAD=libpresent_probe.so), it
// tells from outside the program when its window came up and its first frame was
// presented, then ends the program there: the same for the game and the floor programs,
// none of which knows of it. Written to standard error, one line each, the time in
// microseconds of the system clock (that of bash's EPOCHREALTIME):
//
//   probe loaded T                   the libraries loaded, main about to run
//   probe init T0 T1                 the first SDL_Init, its call and its return
//   probe window T0 T1               the first SDL_CreateWindow
//   probe renderer T0 T1 NAME [GL]   the first SDL_CreateRenderer, which one SDL made (and
//                                    for opengl, the GL that draws)
//   probe present T                  the return of the first SDL_RenderPresent
//
// FG_PROBE_PRESENTS=N lets N presents through before the end (1 unless given), and
// FG_PROBE_COUNT=1 adds a line for each present of the draw calls since the one before and
// the pixels they cover, in the window's own pixels (a clear covers the whole window; a
// copy or fill its rectangle scaled to the window and cut to the logical picture):
//
//   probe frame N CALLS PIXELS WINDOW_PIXELS
//
// FG_PROBE_TEXTURES=1 keeps count of the textures made and destroyed (4 bytes a pixel) and
// says at the end (the program's own, or the probe's) the most they held at once:
//
//   probe textures PEAK_MB PEAK_COUNT MADE
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void Say(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) (void)!write(2, line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long Setting(const char* name, long otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : otherwise;
}

struct Counts {
  long calls = 0;
  double pixels = 0;
};
Counts counts;
bool counting = false;

struct Textures {
  double bytes = 0, peakBytes = 0;
  long live = 0, peakLive = 0, made = 0;
};
Textures textures;
bool keeping = false;
SDL_Texture* Made(SDL_Texture* t) {
  if (!t || !keeping) return t;
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  textures.bytes += 4.0 * w * h;
  ++textures.live;
  ++textures.made;
  textures.peakBytes = std::max(textures.peakBytes, textures.bytes);
  textures.peakLive = std::max(textures.peakLive, textures.live);
  return t;
}
void SayTextures() {
  if (keeping)
    Say("probe textures %.1f %ld %ld\n", textures.peakBytes / (1024 * 1024), textures.peakLive, textures.made);
}

double WindowPixels(SDL_Renderer* r) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  return static_cast<double>(w) * h;
}

// The window pixels a rectangle in the renderer's logical pixels covers (no rectangle: the
// whole logical picture).
double Covered(SDL_Renderer* r, const SDL_FRect* at) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(r, &sx, &sy);
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(r, &lw, &lh);
  if (lw == 0 || lh == 0) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    lw = static_cast<int>(static_cast<float>(w) / sx);
    lh = static_cast<int>(static_cast<float>(h) / sy);
  }
  const SDL_FRect all{0, 0, static_cast<float>(lw), static_cast<float>(lh)};
  if (!at) at = &all;
  const float x0 = std::max(at->x, 0.0f), y0 = std::max(at->y, 0.0f);
  const float x1 = std::min(at->x + at->w, all.w), y1 = std::min(at->y + at->h, all.h);
  if (x1 <= x0 || y1 <= y0) return 0;
  return static_cast<double>((x1 - x0) * sx) * static_cast<double>((y1 - y0) * sy);
}
// A draw call: a clear covers the whole window, whatever the viewport.
void Count(SDL_Renderer* r, const SDL_FRect* at, bool clear = false) {
  if (!counting) return;
  ++counts.calls;
  counts.pixels += clear ? WindowPixels(r) : Covered(r, at);
}
SDL_FRect FromRect(const SDL_Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

__attribute__((constructor)) void Loaded() {
  counting = Setting("FG_PROBE_COUNT", 0) != 0;
  keeping = Setting("FG_PROBE_TEXTURES", 0) != 0;
  Say("probe loaded %lld\n", Now());
}
__attribute__((destructor)) void Unloaded() { SayTextures(); }

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
  static const auto next = Next<int (*)(Uint32)>("SDL_Init");
  static bool first = true;
  const long long t0 = Now();
  const int status = next(flags);
  if (first) Say("probe init %lld %lld\n", t0, Now());
  first = false;
  return status;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static const auto next = Next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  static bool first = true;
  const long long t0 = Now();
  SDL_Window* window = next(title, x, y, w, h, flags);
  if (first) Say("probe window %lld %lld\n", t0, Now());
  first = false;
  return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static const auto next = Next<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
  static bool first = true;
  const long long t0 = Now();
  SDL_Renderer* renderer = next(window, index, flags);
  if (renderer && first) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const long long t1 = Now();
    // A GL renderer's context is current: which GL draws (on a machine without a GPU,
    // Mesa's llvmpipe).
    const char* gl = "";
    if (info.name && std::strcmp(info.name, "opengl") == 0) {
      using GetString = const unsigned char* (*)(unsigned);
      if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
        if (const unsigned char* name = get(0x1F01))  // GL_RENDERER
          gl = reinterpret_cast<const char*>(name);
    }
    Say("probe renderer %lld %lld %s %s\n", t0, t1, info.name ? info.name : "?", gl);
    first = false;
  }
  return renderer;
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
  static const auto next = Next<SDL_Texture* (*)(SDL_Renderer*, Uint32, int, int, int)>("SDL_CreateTexture");
  return Made(next(r, format, access, w, h));
}

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* r, SDL_Surface* surface) {
  static const auto next = Next<SDL_Texture* (*)(SDL_Renderer*, SDL_Surface*)>("SDL_CreateTextureFromSurface");
  return Made(next(r, surface));
}

void SDL_DestroyTexture(SDL_Texture* t) {
  static const auto next = Next<void (*)(SDL_Texture*)>("SDL_DestroyTexture");
  if (t && keeping) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    textures.bytes -= 4.0 * w * h;
    --textures.live;
  }
  next(t);
}

int SDL_RenderClear(SDL_Renderer* r) {
  static const auto next = Next<int (*)(SDL_Renderer*)>("SDL_RenderClear");
  Count(r, nullptr, true);
  return next(r);
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* from, const SDL_Rect* to) {
  static const auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
  const SDL_FRect at = to ? FromRect(*to) : SDL_FRect{};
  Count(r, to ? &at : nullptr);
  return next(r, t, from, to);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* from, const SDL_FRect* to) {
  static const auto next =
      Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
  Count(r, to);
  return next(r, t, from, to);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* from, const SDL_FRect* to, double angle,
                      const SDL_FPoint* center, SDL_RendererFlip flip) {
  static const auto next =
      Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double, const SDL_FPoint*,
                   SDL_RendererFlip)>("SDL_RenderCopyExF");
  Count(r, to);
  return next(r, t, from, to, angle, center, flip);
}

int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* at) {
  static const auto next = Next<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
  Count(r, at);
  return next(r, at);
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static const auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  static const long presents = std::max(1L, Setting("FG_PROBE_PRESENTS", 1));
  static long n = 0;
  next(r);
  ++n;
  if (n == 1) Say("probe present %lld\n", Now());
  if (counting) {
    Say("probe frame %ld %ld %.0f %.0f\n", n, counts.calls, counts.pixels, WindowPixels(r));
    counts = {};
  }
  if (n >= presents) {
    SayTextures();
    _exit(0);
  }
}

}  // extern "C"
