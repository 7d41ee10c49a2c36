// A fixed set of threads that run the tasks given to them, for the work of one command that
// can be cut into independent parts (pieces coded on several cores). The thread that gives the
// tasks waits for each by its ticket; nothing waits by spinning.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace qz {

class WorkerPool {
 public:
  // A pool of up to `threads` threads (at least 1). A thread is started only when a task finds
  // none idle, so that short work does not pay for threads it never needs; where the system
  // gives none, every task runs on the thread that waits for it.
  explicit WorkerPool(int threads);
  // Tasks not yet begun are dropped; the ones running are waited for.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return limit_; }

  // Queues `task`, which runs on one of the threads with that thread's number (0 to
  // threads() - 1), or on the thread that waits for it with the number threads() (see
  // WaitFor), so that it can use storage of that thread's own. Gives its ticket. Tasks begin in
  // the order they were queued.
  uint64_t Run(std::function<void(int thread)> task);

  // Waits until the task of `ticket` has run; at once when it has. A task that no thread has
  // begun yet is taken off the queue and run by the waiting thread itself, with the number
  // threads(), so that a busy machine that leaves the pool's threads unscheduled does not keep
  // the waiting thread idle. Each ticket is waited for at most once, by one thread.
  void WaitFor(uint64_t ticket);

 private:
  void Work(int thread);

  std::mutex mutex_;
  std::condition_variable taskQueued_;
  std::condition_variable taskDone_;
  std::deque<std::pair<uint64_t, std::function<void(int)>>> queue_;
  std::unordered_set<uint64_t> done_;
  uint64_t nextTicket_ = 0;
  size_t idle_ = 0;  // threads waiting for a task
  int limit_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The number of processors this process may run on (its affinity), at least 1.
int AvailableProcessors();

}  // namespace qz
