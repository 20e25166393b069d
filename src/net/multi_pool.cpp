#include "net/multi_pool.hpp"

#include <stdexcept>
#include <utility>

namespace verdrift::net {

CurlMulti MultiPool::acquire() {
  {
    std::scoped_lock lock(mutex_);
    if (!idle_.empty()) {
      CurlMulti multi = std::move(idle_.back());
      idle_.pop_back();
      return multi;
    }
  }
  ensure_curl_initialized();
  CurlMulti multi(curl_multi_init());
  if (!multi) throw std::runtime_error("curl_multi_init failed");
  curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  return multi;
}

void MultiPool::release(CurlMulti multi) {
  if (!multi) return;
  std::unique_lock lock(mutex_);
  if (idle_.size() < max_idle_) {
    idle_.push_back(std::move(multi));
    return;
  }
  lock.unlock();
  // Dropped outside the lock: closing its connections may take a moment.
  multi.reset();
}

}  // namespace verdrift::net
