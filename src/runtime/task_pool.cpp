/*
 * Worker threads share one locked queue: spawn() appends a task and wakes one worker, which takes
 * the oldest task and runs it with the mutex released, so a task may itself call spawn(). Shutdown
 * sets a flag under the same mutex, wakes every worker and joins them; a worker looks at the flag
 * only between tasks.
 */
#include "runtime/task_pool.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "logging/log.hpp"

namespace verdrift::runtime {

TaskPool::TaskPool(std::size_t threads) {
  workers_.reserve(std::max<std::size_t>(threads, 1));
  try {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
      workers_.emplace_back([this] { work_(); });
    }
  } catch (...) {
    // No thread left to start: the ones already running must not outlive the pool.
    stop_workers_();
    throw;
  }
}

TaskPool::~TaskPool() { stop_workers_(); }

void TaskPool::stop_workers_() {
  {
    // Setting the flag under the mutex keeps a worker that has just tested the condition from
    // missing the wake-up.
    std::scoped_lock lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

std::size_t TaskPool::default_thread_count() {
  // hardware_concurrency() may return 0 when the count is unknown, which becomes 2; 6 stays 6 and
  // 32 becomes 8.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

void TaskPool::spawn(std::function<void()> task) {
  {
    std::scoped_lock lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TaskPool::work_() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      // Tested before the queue, so tasks still waiting at shutdown are not started.
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& ex) {
      VERDRIFT_LOG_ERROR("runtime", "{}", logging::with_error("Background task failed", ex.what()));
    } catch (...) {
      VERDRIFT_LOG_ERROR("runtime", "{}",
                         logging::with_error("Background task failed", "unknown exception"));
    }
  }
}

}  // namespace verdrift::runtime
