#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "net/curl_handles.hpp"

namespace verdrift::net {

// Multi handles keep the connection cache, so reusing them is what keeps connections
// alive between requests. Each batch of transfers borrows one for its whole run: a
// connection is then only ever used by one thread at a time.
class MultiPool {
 public:
  explicit MultiPool(std::size_t max_idle) : max_idle_(max_idle) {}

  CurlMulti acquire();
  void release(CurlMulti multi);

  // Interrupts the wait of every multi handle on loan, so that its batch looks at the
  // cancellation flag at once.
  void wake_all();

 private:
  std::size_t max_idle_;
  std::mutex mutex_;
  std::vector<CurlMulti> idle_;
  std::vector<CURLM*> on_loan_;
};

// Borrows a multi handle and gives it back when it goes out of scope.
class BorrowedMulti {
 public:
  explicit BorrowedMulti(MultiPool& pool) : pool_(pool), multi_(pool.acquire()) {}
  ~BorrowedMulti() { pool_.release(std::move(multi_)); }
  BorrowedMulti(const BorrowedMulti&) = delete;
  BorrowedMulti& operator=(const BorrowedMulti&) = delete;
  BorrowedMulti(BorrowedMulti&&) = delete;
  BorrowedMulti& operator=(BorrowedMulti&&) = delete;

  CURLM* get() const noexcept { return multi_.get(); }

 private:
  MultiPool& pool_;
  CurlMulti multi_;
};

}  // namespace verdrift::net
