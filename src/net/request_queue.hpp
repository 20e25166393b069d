#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "net/http_client.hpp"

namespace verdrift::net {

// Requests handed in while others run. Each answer goes to the callback given with its
// request, on the thread that runs the queue (HttpClient::run_queue); a callback may hand
// in further requests, which join the same run.
class RequestQueue {
 public:
  using OnDone = std::function<void(HttpResult&&)>;

  // A follow-up continues work already under way (the next step of a chain) and goes ahead
  // of every waiting request that starts new work, so that chains finish one by one
  // instead of all together at the end.
  enum class Priority : std::uint8_t { NewWork, FollowUp };

  struct Entry {
    HttpRequest request;
    OnDone on_done;
    Priority priority = Priority::NewWork;
  };

  void submit(HttpRequest request, OnDone on_done, Priority priority = Priority::NewWork) {
    entries_.push_back(Entry{std::move(request), std::move(on_done), priority});
  }

  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

  // Hands over everything submitted so far, in submission order.
  std::deque<Entry> take() { return std::exchange(entries_, {}); }

 private:
  std::deque<Entry> entries_;
};

}  // namespace verdrift::net
