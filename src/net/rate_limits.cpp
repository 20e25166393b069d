/*
 * Remembers, per host, what answers say about request limits, and turns a stop into an error.
 * observe() reads an answer's headers, updates the host's entry under the mutex and replaces the
 * answer by an error when it says stop. refusal() then builds the error for later URLs of that
 * host from the stored times until the stop has passed. Both find the entry through host_key().
 */
#include "net/rate_limits.hpp"

#include <algorithm>
#include <charconv>

#include "net/request_url.hpp"
#include "platform/local_time.hpp"

namespace verdrift::net {

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

constexpr long kForbidden = 403;
constexpr long kTooManyRequests = 429;

// The whole value must be a non-negative decimal number that fits: "60" gives 60, while "60s",
// "-1", an empty value or an HTTP date count as if the header were absent.
std::optional<std::int64_t> number_header(const HttpResponse& answer, std::string_view name) {
  const auto value = answer.header(name);
  if (!value) return std::nullopt;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
  if (error != std::errc{} || end != value->data() + value->size() || number < 0) {
    return std::nullopt;
  }
  return number;
}

// GitHub names its limit headers with `x-`, GitLab without.
std::optional<std::int64_t> limit_header(const HttpResponse& answer, std::string_view name) {
  if (auto value = number_header(answer, "x-" + std::string(name))) return value;
  return number_header(answer, name);
}

// Longer than any real limit, short enough for every clock to hold.
constexpr seconds kLongestShownReset{std::chrono::hours(24 * 366)};

struct Stop {
  system_clock::time_point said;   // when the host says it takes requests again
  system_clock::time_point until;  // when it is asked again: `said`, at most kMaxStop away
};

// With a Retry-After of 7200, `said` lies two hours ahead and `until` only one: the message shows
// the host's time, while requests go out again sooner.
Stop stop_of(const HttpResponse& answer, system_clock::time_point now) {
  const auto now_seconds = std::chrono::floor<seconds>(now);
  const auto latest_said = now_seconds.time_since_epoch() + kLongestShownReset;
  system_clock::time_point said = now_seconds + RateLimits::kDefaultStop;
  if (const auto retry_after = number_header(answer, "retry-after")) {
    said = now_seconds + std::min(seconds(*retry_after), kLongestShownReset);
  } else if (const auto reset = limit_header(answer, "ratelimit-reset")) {
    // Clamped while still in seconds, because a huge number could overflow the clock's finer unit.
    // A reset already past becomes the current second, so that stop is over at once.
    said = system_clock::time_point(
        std::clamp(seconds(*reset), now_seconds.time_since_epoch(), latest_said));
  }
  const system_clock::time_point latest_until = now_seconds + RateLimits::kMaxStop;
  return {said, std::min(said, latest_until)};
}

// An absent count does not equal 0, so a 403 without limit headers passes as an ordinary answer.
bool says_stop(const HttpResponse& answer) {
  if (answer.status == kTooManyRequests) return true;
  return answer.status == kForbidden && (limit_header(answer, "ratelimit-remaining") == 0 ||
                                         answer.header("retry-after").has_value());
}

std::string without_scheme(const std::string& key) {
  const auto separator = key.find("://");
  return separator == std::string::npos ? key : key.substr(separator + 3);
}

}  // namespace

std::string rate_limit_message(system_clock::time_point reset, system_clock::time_point now) {
  std::string when = platform::local_date_and_time(reset);
  const std::string today = platform::local_date_and_time(now);
  // The time alone on the same day; "YYYY-MM-DD " in front otherwise.
  constexpr std::size_t kDateLength = 11;
  if (when.compare(0, kDateLength, today, 0, kDateLength) == 0) when.erase(0, kDateLength);
  return "rate limit reached; resets at " + when;
}

std::optional<HttpError> RateLimits::refusal(const std::string& url) const {
  const auto now = now_();
  const std::scoped_lock lock(mutex_);
  const auto found = hosts_.find(host_key(url));
  // A stop that has passed stays in the map and is merely ignored here; at its exact end requests
  // go out again.
  if (found == hosts_.end() || !found->second.stopped_until ||
      *found->second.stopped_until <= now) {
    return std::nullopt;
  }
  return HttpError{rate_limit_message(found->second.said_reset, now), url, true};
}

HttpResult RateLimits::observe(HttpResult&& result) {
  if (!result) return std::move(result);
  const auto now = now_();
  const auto left = limit_header(*result, "ratelimit-remaining");
  const bool stop = says_stop(*result);
  if (!left && !stop) return std::move(result);

  const std::scoped_lock lock(mutex_);
  // After redirects the answer may come from another host than the one asked: the limit is
  // that host's.
  Host& host = hosts_[host_key(result->answered_url.empty() ? result->url : result->answered_url)];
  if (left) {
    const auto reset = limit_header(*result, "ratelimit-reset");
    // Answers to parallel requests can arrive out of order, so within one window the lowest count
    // wins: 40, then 42, stays 40. A changed reset time opens a new window, whose count is taken
    // as it is, even when higher. Two answers without a reset time count as the same window.
    const bool new_window = reset != host.window_reset;
    if (!host.fewest_left || new_window) {
      host.fewest_left = static_cast<std::uint64_t>(*left);
    } else {
      host.fewest_left = std::min(*host.fewest_left, static_cast<std::uint64_t>(*left));
    }
    host.window_reset = reset;
  }
  if (!stop) return std::move(result);
  const auto ends = stop_of(*result, now);
  // The latest stop replaces an earlier one, even one that would have lasted longer.
  host.stopped_until = ends.until;
  host.said_reset = ends.said;
  return tl::unexpected(HttpError{rate_limit_message(ends.said, now), result->url, true});
}

std::vector<RateLimits::Remaining> RateLimits::remaining() const {
  const std::scoped_lock lock(mutex_);
  std::vector<Remaining> out;
  for (const auto& [key, host] : hosts_) {
    // A host that said stop without giving a count has an entry but nothing to list.
    if (host.fewest_left) out.push_back({without_scheme(key), *host.fewest_left});
  }
  return out;
}

}  // namespace verdrift::net
