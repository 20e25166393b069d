/*
 * Moving into a JoiningThread first stops and joins the thread it held, since assigning over a
 * joinable std::thread would terminate the program.
 */
#include "runtime/joining_thread.hpp"

namespace verdrift::runtime {

JoiningThread& JoiningThread::operator=(JoiningThread&& other) noexcept {
  if (this != &other) {
    stop_and_join_();
    stop_ = std::move(other.stop_);
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void JoiningThread::stop_and_join_() noexcept {
  if (!thread_.joinable()) return;
  // Asked before joining, or a body that runs until its token is stopped would block join()
  // forever.
  stop_.request_stop();
  thread_.join();
}

}  // namespace verdrift::runtime
