/*
 * Runs queued tasks on threads started as demand grows, with one mutex guarding the queue, the
 * idle count and the finished tickets. Run queues a task and may start a thread; Work takes tasks
 * from the front; WaitFor uses up a finished ticket, runs a still queued task itself, or sleeps
 * until some task finishes.
 */
#include "tools/qz/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace qz {

WorkerPool::WorkerPool(int threads) : limit_(threads < 1 ? 1 : threads) {
  threads_.reserve(static_cast<size_t>(limit_));
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  taskQueued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

uint64_t WorkerPool::Run(std::function<void(int thread)> task) {
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ticket = nextTicket_++;
    queue_.emplace_back(ticket, std::move(task));
    // The queue already holds the new task. One idle thread and two queued tasks give 1 < 2, so
    // another thread starts; a thread notified but not yet awake still counts as idle.
    if (idle_ < queue_.size() && threads_.size() < static_cast<size_t>(limit_)) {
      const int number = static_cast<int>(threads_.size());
      // A system that gives no more threads (a process limit) leaves the task queued, for
      // the threads there are or for the thread that waits for it.
      try {
        threads_.emplace_back([this, number] { Work(number); });
      } catch (const std::system_error&) {
      }
    }
  }
  taskQueued_.notify_one();
  return ticket;
}

void WorkerPool::WaitFor(uint64_t ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Erasing uses the ticket up, so a second wait for it would sleep with nothing to end it.
    if (done_.erase(ticket) != 0) return;
    const auto queued = std::find_if(queue_.begin(), queue_.end(),
                                     [ticket](const auto& entry) { return entry.first == ticket; });
    if (queued != queue_.end()) {
      std::function<void(int)> task = std::move(queued->second);
      queue_.erase(queued);
      lock.unlock();
      // A pool of 4 numbers its own threads 0 to 3 and passes 4 here, so storage kept per thread
      // needs threads() + 1 places.
      task(limit_);
      return;
    }
    taskDone_.wait(lock);
  }
}

void WorkerPool::Work(int thread) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    taskQueued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (stopping_) return;
    auto [ticket, task] = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task(thread);
    lock.lock();
    done_.insert(ticket);
    // Only the giving thread waits, but it may wait for any ticket.
    taskDone_.notify_all();
  }
}

int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // hardware_concurrency may give 0 when the count is unknown, hence the fallback to 1.
  const unsigned reported = std::thread::hardware_concurrency();
  return reported > 0 ? static_cast<int>(reported) : 1;
}

}  // namespace qz
