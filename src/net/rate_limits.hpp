#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_client.hpp"

namespace verdrift::net {

// What hosts have said about their request limits, by host (scheme and authority) of the
// answer, after any redirect: until when one has said stop, and the fewest requests it said
// were left. A host says stop with 429, or with 403 and no requests left (or a Retry-After);
// the stop lasts for its Retry-After seconds, else until its reset time (epoch seconds), else
// kDefaultStop, but never longer than kMaxStop; the messages name the host's own time. Header
// names are matched case-insensitively. Safe to share between threads.
class RateLimits {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // A wrong reset time must not shut a host out for good.
  static constexpr std::chrono::seconds kMaxStop{std::chrono::hours(1)};
  static constexpr std::chrono::seconds kDefaultStop{60};

  explicit RateLimits(Clock now = std::chrono::system_clock::now) : now_(std::move(now)) {}

  // The error for a request to `url` while its host has said stop; nothing otherwise.
  [[nodiscard]] std::optional<HttpError> refusal(const std::string& url) const;

  // Takes note of an answer's limit headers; an answer that says stop becomes the error
  // refusal() gives until the stop ends. Anything else passes unchanged.
  HttpResult observe(HttpResult&& result);

  struct Remaining {
    std::string host;  // the authority, such as "api.github.com"
    std::uint64_t requests = 0;

    friend bool operator==(const Remaining&, const Remaining&) = default;
  };
  // The hosts that said how many requests they have left, with the fewest said since their
  // limit last reset, by host name.
  [[nodiscard]] std::vector<Remaining> remaining() const;

 private:
  struct Host {
    std::optional<std::chrono::system_clock::time_point> stopped_until;
    std::chrono::system_clock::time_point said_reset;  // the host's own, maybe later
    std::optional<std::uint64_t> fewest_left;
    std::optional<std::int64_t> window_reset;  // epoch seconds, as the host said
  };

  Clock now_;
  mutable std::mutex mutex_;
  std::map<std::string, Host> hosts_;
};

// "rate limit reached; resets at HH:MM" in local time, with the date before the time when
// the reset falls on another day than `now`.
std::string rate_limit_message(std::chrono::system_clock::time_point reset,
                               std::chrono::system_clock::time_point now);

}  // namespace verdrift::net
