// The pool of threads that code pieces: every task runs once, on a thread of the pool with that
// thread's number (or on the thread that waits for it, when none had begun it), and can be
// waited for in any order; a pool that goes while a task runs and
// others are queued waits for the running one and ends (the queued ones it drops, unless a
// thread took them before it went).
#include "tools/qz/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPool, RunsEveryTaskOnceOnANumberedThreadWaitedForInAnyOrder) {
  qz::WorkerPool pool(4);
  EXPECT_EQ(pool.threads(), 4);
  std::vector<int> runs(200, 0);
  std::vector<int> numbers(200, -1);
  std::vector<uint64_t> tickets;
  for (size_t i = 0; i < runs.size(); ++i) {
    tickets.push_back(pool.Run([&runs, &numbers, i](int thread) {
      ++runs[i];
      numbers[i] = thread;
    }));
  }
  for (size_t i = tickets.size(); i-- > 0;) pool.WaitFor(tickets[i]);
  std::set<int> seen;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i], 1) << i;
    EXPECT_GE(numbers[i], 0);
    EXPECT_LE(numbers[i], 4);  // 4: run by the waiting thread itself
    seen.insert(numbers[i]);
  }
  EXPECT_FALSE(seen.empty());
}

// A task no thread has begun when it is waited for runs on the waiting thread, numbered
// threads(): here the pool's one thread is held by a task of its own.
TEST(WorkerPool, ATaskNotBegunRunsOnTheThreadThatWaitsForIt) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> begun;
  qz::WorkerPool pool(1);
  const uint64_t holding = pool.Run([&](int) {
    begun.set_value();
    released.wait();
  });
  begun.get_future().wait();
  int number = -1;
  std::thread::id ranOn;
  pool.WaitFor(pool.Run([&](int thread) {
    number = thread;
    ranOn = std::this_thread::get_id();
  }));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  release.set_value();
  pool.WaitFor(holding);
}

TEST(WorkerPool, NoThreadsMeansOne) { EXPECT_EQ(qz::WorkerPool(0).threads(), 1); }

TEST(WorkerPool, GoingWithTasksQueuedWaitsForTheRunningOneAndEnds) {
  std::atomic<int> ran{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> begun;
  std::thread releaser;
  {
    qz::WorkerPool pool(1);
    pool.Run([&](int) {
      begun.set_value();
      released.wait();
      ++ran;
    });
    for (int i = 0; i < 50; ++i) pool.Run([&](int) { ++ran; });
    begun.get_future().wait();
    // The running task is let go by another thread while the pool is going.
    releaser = std::thread([&] { release.set_value(); });
  }
  releaser.join();
  EXPECT_GE(ran.load(), 1);
  EXPECT_LE(ran.load(), 51);
}

TEST(WorkerPool, AvailableProcessorsAreAtLeastOne) { EXPECT_GE(qz::AvailableProcessors(), 1); }

}  // namespace
