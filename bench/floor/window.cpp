// A bare SDL2 program in a player's 540 x 960 window: the level's background drawn every
// frame, letter-boxed from the 1080 x 1920 reference as the game does, with the renderer
// SDL_RENDER_DRIVER names (bench/run names the one the game made; unnamed, SDL's default
// one), asking nothing about the machine, the software one handing its surface to the
// window system as it is, and scaled with linear filtering as the game's pictures are
// (nearest when asked, SDL's own default). A drawn frame of the game, and its memory, are
// set against it, with what the game's choice of renderer costs on the game's side.
//
//   window BACKGROUND.jpg FRAMES [linear|nearest]
// prints the CPU time of a frame (us), of this thread and of the whole process (with the
// GL driver's threads), and the peak resident memory (MB).
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s BACKGROUND.jpg FRAMES [linear|nearest]\n", argv[0]);
    return 2;
  }
  const int frames = std::atoi(argv[2]);
  const bool nearest = argc > 3 && std::strcmp(argv[3], "nearest") == 0;
  if (frames <= 0 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  IMG_Init(IMG_INIT_JPG);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = nullptr;
  // The software renderer's surface goes to the window system as it is, as the game has it.
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named && SDL_strcasecmp(named, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (window && !renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_Texture* texture = renderer ? IMG_LoadTexture(renderer, argv[1]) : nullptr;
  if (!texture) {
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, 1080, 1920);
  SDL_SetTextureScaleMode(texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const SDL_FRect all{0, 0, 1080, 1920};
  auto frame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopyF(renderer, texture, nullptr, &all);
    SDL_RenderPresent(renderer);
  };
  frame();  // the first frame sets up what the others reuse
  const double t0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
  const double p0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  for (int i = 0; i < frames; ++i) frame();
  const double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
  const double process = Seconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("frame_cpu_us %.1f\nframe_process_us %.1f\npeak_rss_mb %.1f\n", cpu * 1e6 / frames,
              process * 1e6 / frames, static_cast<double>(usage.ru_maxrss) / 1024);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  IMG_Quit();
  SDL_Quit();
  return 0;
}
