#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace verdrift::runtime {

// Runs detached one-shot background tasks on a few worker threads. A task owns copies of
// everything it uses and reports through its own channel (an event sender); the pool
// never hands results back. An exception escaping a task is a bug: it is logged and the
// worker carries on.
class TaskPool {
 public:
  explicit TaskPool(std::size_t threads);
  // Tasks not yet started are dropped; running ones are waited for.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void spawn(std::function<void()> task);

  // Threads a default pool uses on this machine.
  static std::size_t default_thread_count();

 private:
  void work_();
  // Drops the tasks not yet started and joins every worker.
  void stop_workers_();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace verdrift::runtime
