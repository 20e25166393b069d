/*
 * Lends out curl multi handles and takes them back: an idle one is reused first, a new one is made
 * when none is idle, and on_loan_ lists the raw pointers that wake_all() may touch.
 */
#include "net/multi_pool.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

namespace verdrift::net {

CurlMulti MultiPool::acquire() {
  {
    std::scoped_lock lock(mutex_);
    if (!idle_.empty()) {
      CurlMulti multi = std::move(idle_.back());
      idle_.pop_back();
      on_loan_.push_back(multi.get());
      return multi;
    }
  }
  ensure_curl_initialized();
  CurlMulti multi(curl_multi_init());
  if (!multi) throw std::runtime_error("curl_multi_init failed");
  curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  std::scoped_lock lock(mutex_);
  on_loan_.push_back(multi.get());
  return multi;
}

void MultiPool::wake_all() {
  std::scoped_lock lock(mutex_);
  for (CURLM* multi : on_loan_) curl_multi_wakeup(multi);
}

void MultiPool::release(CurlMulti multi) {
  if (!multi) return;
  std::unique_lock lock(mutex_);
  // Off the list before the handle is parked or destroyed, so that wake_all(), which takes the
  // same lock, cannot touch a freed one.
  std::erase(on_loan_, multi.get());
  if (idle_.size() < max_idle_) {
    idle_.push_back(std::move(multi));
    return;
  }
  lock.unlock();
  // Dropped outside the lock: closing its connections may take a moment.
  multi.reset();
}

}  // namespace verdrift::net
