// The worker pool: every item runs once, its results are taken in the order of the items
// whatever order the items end in, the first fault in that order is the one told, and work
// started from the pool's own threads (a level table read ahead, which reads its files side
// by side) runs to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/workers.h"

namespace fg {
namespace {

using namespace std::chrono_literals;

// Lets a test wait for what other threads do, with a bound so that a fault fails the test
// instead of hanging it.
class Gate {
 public:
  void Count() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      ++count_;
    }
    changed_.notify_all();
  }
  bool WaitFor(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, 30s, [&] { return count_ >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int count_ = 0;
};

// A thread beside the caller's for each core but the caller's, one at least and at most
// kMaxThreads; where the system gives fewer, or none, the pool has fewer or none and the
// callers do the work.
TEST(Workers, HasNoMoreThanAFewThreadsBesideTheCaller) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t wanted = std::min(Workers::kMaxThreads, std::max<std::size_t>(1, cores - 1));
  EXPECT_LE(Workers::Shared().threads(), wanted);
}

// The first item ends last (it waits for every other one), yet the items are taken first to
// last, each after its own work, on the caller's thread.
TEST(Workers, ResultsAreTakenInTheOrderOfTheItemsNotTheOrderTheyEnd) {
  constexpr std::size_t kItems = 12;
  for (const bool reversed : {false, true}) {
    Gate others;
    std::vector<int> results(kItems, -1);
    std::vector<std::size_t> taken;
    std::vector<std::size_t> start;
    if (reversed) {
      start.resize(kItems);
      std::iota(start.rbegin(), start.rend(), std::size_t{0});
    }
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true, meanwhile = false;
    Workers::Shared().Each(
        kItems,
        [&](std::size_t i) {
          if (i == 0) {
            EXPECT_TRUE(others.WaitFor(static_cast<int>(kItems - 1)));
          }
          results[i] = static_cast<int>(i * i);
          if (i != 0) others.Count();
        },
        [&](std::size_t i) {
          onCaller = onCaller && std::this_thread::get_id() == caller;
          EXPECT_EQ(results[i], static_cast<int>(i * i)) << "taken before its work was done";
          taken.push_back(i);
        },
        [&] { meanwhile = true; }, start);
    std::vector<std::size_t> expected(kItems);
    std::iota(expected.begin(), expected.end(), std::size_t{0});
    EXPECT_EQ(taken, expected) << (reversed ? "started last first" : "started first first");
    EXPECT_TRUE(onCaller);
    EXPECT_TRUE(meanwhile);
  }
}

TEST(Workers, EveryItemRunsOnceInAnyStartOrder) {
  constexpr std::size_t kItems = 200;
  std::vector<std::size_t> start(kItems);
  for (std::size_t i = 0; i < kItems; ++i) start[i] = (i * 37) % kItems;  // a shuffle: 37 and 200 share no factor
  std::vector<std::atomic<int>> runs(kItems);
  Workers::Shared().Each(kItems, [&](std::size_t i) { ++runs[i]; }, {}, {}, start);
  for (std::size_t i = 0; i < kItems; ++i) EXPECT_EQ(runs[i].load(), 1) << "item " << i;
}

// Item 5 fails first (item 2 waits for it), yet the fault told is item 2's, the first in the
// items' order, after items 0 and 1 are taken; nothing runs on once the call has returned.
TEST(Workers, TheFaultToldIsTheFirstInTheOrderOfTheItems) {
  Gate fifth;
  std::atomic<int> running{0};
  std::vector<std::size_t> taken;
  try {
    Workers::Shared().Each(
        8,
        [&](std::size_t i) {
          ++running;
          if (i == 2) {
            const bool failedFirst = fifth.WaitFor(1);
            --running;
            if (failedFirst) throw std::runtime_error("item 2");
            return;
          }
          if (i == 5) {
            fifth.Count();
            --running;
            throw std::runtime_error("item 5");
          }
          --running;
        },
        [&](std::size_t i) { taken.push_back(i); });
    ADD_FAILURE() << "no fault told";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "item 2");
  }
  EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(running.load(), 0) << "an item still running after the fault was told";
}

// A job runs once, however many threads wait for it, on the waiting thread when it was never
// started on the pool; its fault is told to every wait.
TEST(Workers, AJobRunsOnceAndTellsItsFaultToEveryWait) {
  std::atomic<int> runs{0};
  Workers::Job started([&] { ++runs; });
  Workers::Shared().Start(started);
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) waiters.emplace_back([&] { started.Wait(); });
  started.Wait();
  for (std::thread& t : waiters) t.join();
  Workers::Shared().Start(started);
  started.Wait();
  EXPECT_EQ(runs.load(), 1);

  std::thread::id ranOn;
  Workers::Job later([&] { ranOn = std::this_thread::get_id(); });
  later.Wait();
  EXPECT_EQ(ranOn, std::this_thread::get_id()) << "a job never started runs where it is waited for";

  Workers::Job failing([] { throw std::runtime_error("no such file"); });
  Workers::Shared().Start(failing);
  for (int i = 0; i < 2; ++i) EXPECT_THROW(failing.Wait(), std::runtime_error) << "wait " << i;
  EXPECT_FALSE(Workers::Job().valid());
  Workers::Job().Wait();  // an empty job has nothing to wait for
}

// A job on the pool that hands out work of its own while the caller hands out more: every
// thread of the pool may be busy, and all of it still ends.
TEST(Workers, WorkHandedOutFromThePoolsOwnThreadsEnds) {
  std::atomic<int> inner{0};
  std::vector<Workers::Job> jobs;
  for (int j = 0; j < 6; ++j)
    jobs.emplace_back([&] { Workers::Shared().Each(50, [&](std::size_t) { ++inner; }); });
  for (const Workers::Job& job : jobs) Workers::Shared().Start(job);
  std::atomic<int> outer{0};
  Workers::Shared().Each(20, [&](std::size_t) { ++outer; });
  for (const Workers::Job& job : jobs) job.Wait();
  EXPECT_EQ(outer.load(), 20);
  EXPECT_EQ(inner.load(), 6 * 50);
}

}  // namespace
}  // namespace fg
