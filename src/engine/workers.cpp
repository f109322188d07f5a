#include "engine/workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/platform.h"

namespace fg {

// Items of work, begun in their start order by whichever thread comes first.
struct WorkBatch {
  std::function<void(std::size_t)> work;
  std::vector<std::size_t> order;  // empty: 0, 1, 2, ...
  std::size_t count = 0;

  std::mutex lock;
  std::condition_variable changed;
  std::size_t claimed = 0, ended = 0;
  bool closed = false;  // no more items are begun
  std::vector<char> done;
  std::vector<std::exception_ptr> faults;

  WorkBatch(std::function<void(std::size_t)> w, std::size_t n, std::vector<std::size_t> o)
      : work(std::move(w)), order(std::move(o)), count(n), done(n, 0), faults(n) {}

  // The next item to begin, taken (with `lock` held); false when none is left to begin.
  bool Claim(std::size_t& item) {
    if (closed || claimed >= count) return false;
    item = order.empty() ? claimed : order[claimed];
    ++claimed;
    return true;
  }
  // Whether an item is left to begin.
  bool Open() {
    const std::lock_guard<std::mutex> hold(lock);
    return !closed && claimed < count;
  }
  void Run(std::size_t item) {
    std::exception_ptr fault;
    try {
      work(item);
    } catch (...) {
      fault = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> hold(lock);
      faults[item] = fault;
      done[item] = 1;
      ++ended;
    }
    changed.notify_all();
  }
  // Waits until `item` is done, working on the items not begun meanwhile.
  void Await(std::size_t item) {
    std::unique_lock<std::mutex> hold(lock);
    while (!done[item]) {
      std::size_t next = 0;
      if (Claim(next)) {
        hold.unlock();
        Run(next);
        hold.lock();
      } else {
        changed.wait(hold);
      }
    }
  }
  // The fault of a done item, if it threw.
  std::exception_ptr Fault(std::size_t item) {
    const std::lock_guard<std::mutex> hold(lock);
    return faults[item];
  }
  // Begins no more items and waits for the ones begun.
  void Close() {
    std::unique_lock<std::mutex> hold(lock);
    closed = true;
    changed.wait(hold, [this] { return ended == claimed; });
  }
};

struct Workers::State {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::shared_ptr<WorkBatch>> queue;
  bool stopping = false;
  std::vector<std::thread> threads;
};

Workers::Job::Job(std::function<void()> work)
    : batch_(std::make_shared<WorkBatch>([w = std::move(work)](std::size_t) { w(); }, 1, std::vector<std::size_t>{})) {}

void Workers::Job::Wait() const {
  if (!batch_) return;
  batch_->Await(0);
  if (const std::exception_ptr fault = batch_->Fault(0)) std::rethrow_exception(fault);
}

Workers& Workers::Shared() {
  static Workers pool;
  return pool;
}

Workers::Workers() : state_(std::make_unique<State>()), threadEnd_(CurrentPlatform().threadEnd) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t wanted = std::min(kMaxThreads, std::max<std::size_t>(1, cores - 1));
  for (std::size_t i = 0; i < wanted; ++i) {
    try {
      state_->threads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the callers do the work
    }
  }
}

Workers::~Workers() {
  {
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  for (std::thread& t : state_->threads) t.join();
}

std::size_t Workers::threads() const { return state_->threads.size(); }

void Workers::Serve() {
  for (;;) {
    std::shared_ptr<WorkBatch> batch;
    {
      std::unique_lock<std::mutex> hold(state_->lock);
      state_->wake.wait(hold, [this] { return state_->stopping || !state_->queue.empty(); });
      if (state_->stopping) break;
      batch = state_->queue.front();
    }
    std::size_t item = 0;
    bool claimed = false;
    {
      const std::lock_guard<std::mutex> hold(batch->lock);
      claimed = batch->Claim(item);
    }
    if (claimed) {
      batch->Run(item);
      continue;
    }
    // Every item of the batch is begun: it leaves the queue.
    const std::lock_guard<std::mutex> hold(state_->lock);
    if (!state_->queue.empty() && state_->queue.front() == batch) state_->queue.pop_front();
  }
  // What the backend keeps per thread goes with the thread.
  if (threadEnd_) threadEnd_();
}

void Workers::Push(const std::shared_ptr<WorkBatch>& batch) {
  if (state_->threads.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->queue.push_back(batch);
  }
  state_->wake.notify_all();
}

void Workers::Start(const Job& job) {
  if (job.batch_ && job.batch_->Open()) Push(job.batch_);
}

void Workers::Each(std::size_t count, const std::function<void(std::size_t)>& work,
                   const std::function<void(std::size_t)>& take, const std::function<void()>& meanwhile,
                   const std::vector<std::size_t>& startOrder) {
  if (count == 0) {
    if (meanwhile) meanwhile();
    return;
  }
  const auto batch = std::make_shared<WorkBatch>(work, count, startOrder);
  // However this ends (a fault, a taker that throws), nothing is left running that refers
  // to the caller's work once it returns.
  struct Closer {
    WorkBatch& batch;
    ~Closer() { batch.Close(); }
  } closer{*batch};
  Push(batch);
  if (meanwhile) meanwhile();
  for (std::size_t i = 0; i < count; ++i) {
    batch->Await(i);
    if (const std::exception_ptr fault = batch->Fault(i)) std::rethrow_exception(fault);
    if (take) take(i);
  }
}

}  // namespace fg
