#include "sdl/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "sdl/render_target.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

constexpr float kLongestFrame = 0.1f;
// Without vsync (some virtual displays) frames are spaced at least this far apart.
constexpr double kShortestFrame = 1.0 / 120.0;
// In the background, the longest the loop sleeps for an event before it looks again (ms).
constexpr int kBackgroundWait = 500;

bool OnScreen(float x, float y) { return x >= 0 && y >= 0 && x < kReferenceWidth && y < kReferenceHeight; }

// Set by a hang-up: the window's loop ends at its next step.
volatile std::sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

}  // namespace

HangUpQuits::HangUpQuits() {
  struct sigaction now{};
  now.sa_handler = &OnHangUp;
  sigemptyset(&now.sa_mask);
  if (::sigaction(SIGHUP, nullptr, &was_) == 0 && was_.sa_handler != SIG_IGN) taken_ = ::sigaction(SIGHUP, &now, nullptr) == 0;
}

HangUpQuits::~HangUpQuits() {
  if (taken_) ::sigaction(SIGHUP, &was_, nullptr);
}

WindowLoop::WindowLoop(Runtime& runtime, SdlRenderer& renderer)
    : runtime_(runtime),
      renderer_(renderer),
      windowId_(SDL_GetWindowID(renderer.window())),
      frequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
      last_(SDL_GetPerformanceCounter()),
      dt_(Runtime::kHeadlessFrame) {}

bool WindowLoop::Step() {
  SDL_Event e;
  // In the background nothing runs until something happens.
  if (background_ && SDL_WaitEventTimeout(&e, kBackgroundWait) && !Handle(e)) return false;
  while (SDL_PollEvent(&e))
    if (!Handle(e)) return false;
  if (hungUp) {
    LogInfo("the terminal hung up: the game saves and ends");
    return false;
  }
  // Told once the events are through: a window made again as its renderer is made is
  // hidden and shown at once, which is no going away.
  if (background_ != toldBackground_) {
    toldBackground_ = background_;
    LogInfo(background_ ? "in the background: the game waits" : "back on the screen: the game goes on");
  }
  if (background_) return true;
  runtime_.Frame(dt_);
  Uint64 now = SDL_GetPerformanceCounter();
  double spent = static_cast<double>(now - last_) / frequency_;
  if (spent < kShortestFrame) {
    SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
    now = SDL_GetPerformanceCounter();
    spent = static_cast<double>(now - last_) / frequency_;
  }
  last_ = now;
  dt_ = std::min(static_cast<float>(spent), kLongestFrame);
  return true;
}

void WindowLoop::Background(bool background) {
  if (background == background_) return;
  background_ = background;
  runtime_.audio().Pause(background);
  if (background) {
    runtime_.settings().Flush();
  } else {
    // The time away is no part of the game's time.
    last_ = SDL_GetPerformanceCounter();
    dt_ = Runtime::kHeadlessFrame;
  }
}

bool WindowLoop::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_APP_WILLENTERBACKGROUND: runtime_.settings().Flush(); break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId_) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: runtime_.settings().Flush(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: Background(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: Background(false); break;
        default: break;
      }
      if (!frameFitted_)
        frameFitted_ = FitWindowFrame(renderer_.window(), SdlRenderer::kWindowWidth, SdlRenderer::kWindowHeight);
      break;
    case SDL_MOUSEMOTION:
      // Touches arrive as finger events; the mouse events SDL makes of them are skipped.
      if (e.motion.which != SDL_TOUCH_MOUSEID) runtime_.SetPointer({float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
          OnScreen(float(e.button.x), float(e.button.y)))
        runtime_.Tap(float(e.button.x), float(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      int w = 0, h = 0;
      SDL_GetWindowSize(renderer_.window(), &w, &h);
      float x = 0, y = 0;
      SDL_RenderWindowToLogical(renderer_.sdl(), static_cast<int>(e.tfinger.x * static_cast<float>(w)),
                                static_cast<int>(e.tfinger.y * static_cast<float>(h)), &x, &y);
      runtime_.SetPointer({x, y});
      if (e.type == SDL_FINGERDOWN && OnScreen(x, y)) runtime_.Tap(x, y);
      break;
    }
    default: break;
  }
  return true;
}

}  // namespace fg
