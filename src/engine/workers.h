#pragma once
// Work beside the game thread: one pool of a few threads that the engine's side-by-side work
// goes through (reading pictures, reading the level files). The caller works on its items
// too while it waits, and takes their results on its own thread in the order of the items,
// never in the order they finish, so that what comes of them (textures, log lines, the
// first fault met) is the same on any machine and at any load. How many threads there are
// changes how soon the work is done, never what it gives.
//
// The pool knows no platform. A backend whose work runs here sets up, on the game's thread
// and before it hands any work over, what its library would otherwise set up lazily on
// whichever thread asks first (see sdl/sdl_setup.h); what each thread lets go of as it
// ends is the platform table's (platform.h) as the pool starts. The settings writer keeps
// a thread of its own.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace fg {

class Workers {
 public:
  // The threads beside the caller's: at most this many.
  static constexpr std::size_t kMaxThreads = 3;

  // Work that runs once, on the pool when it is started there, otherwise on the first
  // thread that waits for it. A job started on the pool must be waited for before what its
  // work uses goes away.
  class Job {
   public:
    Job() = default;
    explicit Job(std::function<void()> work);
    // Waits until the work has run (running it here when no thread has begun it), then
    // rethrows what it threw, on every wait.
    void Wait() const;
    bool valid() const { return batch_ != nullptr; }

   private:
    friend class Workers;
    std::shared_ptr<struct WorkBatch> batch_;
  };

  // The pool, started the first time it is asked for, on the game's thread.
  static Workers& Shared();
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Runs work(i) for each i < count, on the pool's threads and on this one, starting them in
  // the order `startOrder` gives (empty: 0, 1, 2, ...), and calls take(i) on this thread for
  // i = 0, 1, 2, ... in turn, each as soon as work(i) is done. `meanwhile`, when given, runs
  // on this thread first, while the first items run. What work(i) throws is rethrown at
  // i's turn, once every item begun is done; the items not begun then are left undone.
  void Each(std::size_t count, const std::function<void(std::size_t)>& work,
            const std::function<void(std::size_t)>& take = {}, const std::function<void()>& meanwhile = {},
            const std::vector<std::size_t>& startOrder = {});
  // Hands the job to the pool's threads (a job started already, or run, is left as it is).
  void Start(const Job& job);

  // The threads the pool has beside the caller's.
  std::size_t threads() const;

 private:
  Workers();
  void Push(const std::shared_ptr<WorkBatch>& batch);
  void Serve();

  struct State;
  std::unique_ptr<State> state_;
  // Run by each thread as it ends (the platform's, as the pool started).
  void (*threadEnd_)() = nullptr;
};

}  // namespace fg
