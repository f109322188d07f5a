#pragma once
// The window's event loop: the player's taps and touches, the window going to the
// background and coming back, and the frames at the display's pace.
#include <signal.h>

#include <cstdint>

union SDL_Event;

namespace fg {

class Runtime;
class SdlRenderer;

// Takes SIGHUP (the terminal the game was started from closed) for the run in a window,
// unless it is ignored (as under nohup): the window's loop then ends at its next step, as
// it does when SDL turns SIGTERM or SIGINT into a quit. Gives it back as it was at the end.
class HangUpQuits {
 public:
  HangUpQuits();
  ~HangUpQuits();
  HangUpQuits(const HangUpQuits&) = delete;
  HangUpQuits& operator=(const HangUpQuits&) = delete;

 private:
  struct sigaction was_{};
  bool taken_ = false;
};

// The window's event loop, a step at a time. Minimised or hidden, the game is in the
// background: the settings are saved, no frames run (the clock, the physics and the
// scheduled calls wait) and the sound is held; shown again, it goes on where it was, its
// first frame as long as a headless one. Losing the focus alone saves the settings and
// plays on.
class WindowLoop {
 public:
  WindowLoop(Runtime& runtime, SdlRenderer& renderer);
  // Handles the events waiting (in the background, waits a while for one first), then runs
  // a frame unless the game is in the background. False, and no frame, once the player quit.
  bool Step();
  bool inBackground() const { return background_; }

 private:
  // Whether the loop goes on.
  bool Handle(const SDL_Event& e);
  void Background(bool background);

  Runtime& runtime_;
  SdlRenderer& renderer_;
  std::uint32_t windowId_ = 0;
  bool background_ = false;
  bool toldBackground_ = false;  // what the log last said
  // The frame the window manager put around the window is known (see FitWindowFrame).
  bool frameFitted_ = false;
  double frequency_ = 1;
  std::uint64_t last_ = 0;
  float dt_;
};

}  // namespace fg
