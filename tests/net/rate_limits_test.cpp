/*
 * Checks how RateLimits turns HTTP answers into stops per host, and how it counts the requests
 * left. An answer goes through observe(), which either passes it on or replaces it with a
 * rate-limit error and remembers the stop; refusal() then tells whether a URL must wait. Time
 * comes from a settable clock, so the tests jump to the edge of a stop without sleeping. Expected
 * times are all offsets from kNow.
 */
#include "net/rate_limits.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace verdrift::net {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;
using namespace std::chrono_literals;

constexpr const char* kGithub = "https://api.github.com/repos/acme/shop/compare/a...b?page=2";
constexpr const char* kGitlab = "https://gitlab.acme.test/api/v4/projects/7";
// 2026-12-15 10:00:00 UTC, the tests' "now".
const system_clock::time_point kNow{seconds(1'797'328'800)};

// Even a 403 or 429 starts out as a successful HttpResult, since the host did answer. Turning it
// into an error is left to observe(), which is what the tests look at.
HttpResult answer(long status, std::vector<std::pair<std::string, std::string>> headers,
                  std::string url = kGithub) {
  return HttpResponse{status, "{}", std::move(headers), std::move(url)};
}

// The returned function holds a pointer to this object and reads `now` at each call, so assigning
// `now` moves the time for a RateLimits already built. The Clock must stay in place and outlive
// it, which is why the tests declare it first.
struct Clock {
  system_clock::time_point now = kNow;
  RateLimits::Clock function() {
    return [this] { return now; };
  }
};

// Gives whole seconds since 1970 as decimal text, the form of the reset headers: kNow + 900s
// becomes "1797329700".
std::string epoch(system_clock::time_point when) {
  return std::to_string(std::chrono::duration_cast<seconds>(when.time_since_epoch()).count());
}

TEST(RateLimits, AnswersThatSayStopAndUntilWhen) {
  struct Case {
    const char* name;
    HttpResult answer;
    std::optional<system_clock::time_point> stopped_until;  // nothing: not a stop
    // The time the messages name when it is not `stopped_until`; nothing: not checked.
    std::optional<system_clock::time_point> said = std::nullopt;
    // Set when the message need not name `stopped_until`. It is then compared with `said`, or, if
    // that is empty, only its opening words are checked.
    bool said_differs = false;
  };
  // The stop and the time shown can part ways. A reset three hours off stops requests for kMaxStop
  // only, yet the message still names the time three hours ahead. For the absurdly large values
  // just the cap is pinned down, not the time shown. Header names appear in mixed case on purpose,
  // as they must match in any case.
  const std::vector<Case> cases = {
      {"github 403, none left, reset",
       answer(403, {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", epoch(kNow + 900s)}}),
       kNow + 900s},
      {"github 429, retry-after wins over the reset",
       answer(429, {{"x-ratelimit-remaining", "0"},
                    {"x-ratelimit-reset", epoch(kNow + 900s)},
                    {"retry-after", "30"}}),
       kNow + 30s},
      {"github 403 secondary limit, retry-after only", answer(403, {{"Retry-After", "60"}}),
       kNow + 60s},
      {"gitlab 429, upper-case names",
       answer(429, {{"RateLimit-Reset", epoch(kNow + 45s)}}, kGitlab), kNow + 45s},
      {"429 that says nothing more", answer(429, {}), kNow + RateLimits::kDefaultStop},
      {"a reset three hours away: asked again after an hour, shown as said",
       answer(403, {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", epoch(kNow + 3h)}}),
       kNow + RateLimits::kMaxStop, kNow + 3h, true},
      {"a retry-after of two days: the host's day and time",
       answer(429, {{"retry-after", "172800"}}), kNow + RateLimits::kMaxStop, kNow + 48h, true},
      {"a reset years away is capped", answer(429, {{"ratelimit-reset", "99999999999999"}}),
       kNow + RateLimits::kMaxStop, std::nullopt, true},
      {"a huge retry-after is capped", answer(429, {{"retry-after", "9223372036854775807"}}),
       kNow + RateLimits::kMaxStop, std::nullopt, true},
      {"garbage reset: the default stop", answer(429, {{"ratelimit-reset", "soon"}}),
       kNow + RateLimits::kDefaultStop},
      {"403 with requests left is a refusal, not a limit",
       answer(403, {{"x-ratelimit-remaining", "12"}}), std::nullopt},
      {"403 without limit headers", answer(403, {}), std::nullopt},
      {"200 with none left yet", answer(200, {{"x-ratelimit-remaining", "0"}}), std::nullopt},
  };
  for (const auto& c : cases) {
    Clock clock;
    RateLimits limits(clock.function());
    // observe() takes its argument by move, while the case is const and its URL is needed again
    // for refusal() below.
    HttpResult copy = c.answer;
    const HttpResult seen = limits.observe(std::move(copy));
    const auto refused = limits.refusal(c.answer->url);
    // An answer that is no stop has to come back as a value, a plain 403 included, and must leave
    // no stop behind for its URL.
    if (!c.stopped_until) {
      EXPECT_TRUE(seen.has_value()) << c.name;
      EXPECT_EQ(refused, std::nullopt) << c.name;
      continue;
    }
    ASSERT_FALSE(seen.has_value()) << c.name;
    EXPECT_TRUE(seen.error().rate_limited) << c.name;
    if (!c.said_differs) {
      EXPECT_EQ(seen.error().message, rate_limit_message(*c.stopped_until, kNow)) << c.name;
    } else if (c.said) {
      EXPECT_EQ(seen.error().message, rate_limit_message(*c.said, kNow)) << c.name;
    }
    EXPECT_THAT(seen.error().message, ::testing::StartsWith("rate limit reached; resets at "));
    ASSERT_TRUE(refused.has_value()) << c.name;
    EXPECT_EQ(refused->message, seen.error().message) << c.name;
    // Pins both sides of the edge: with a retry-after of 30, the URL is refused at 29 seconds and
    // free at exactly 30. The end of a stop is not part of it.
    clock.now = *c.stopped_until - 1s;
    EXPECT_TRUE(limits.refusal(c.answer->url).has_value()) << c.name;
    clock.now = *c.stopped_until;
    EXPECT_EQ(limits.refusal(c.answer->url), std::nullopt) << c.name;
  }
}

TEST(RateLimits, AStopHoldsForItsHostAloneAndEveryPathOfIt) {
  Clock clock;
  RateLimits limits(clock.function());
  static_cast<void>(limits.observe(answer(429, {{"retry-after", "120"}}, kGitlab)));

  // Same host in other letter case and with another path, so the stop must still apply. The
  // refusal carries this URL as it was passed in, not the one that caused the stop.
  const auto refused = limits.refusal("HTTPS://GitLab.acme.test/api/v4/groups?per_page=100");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->message, rate_limit_message(kNow + 120s, kNow));
  EXPECT_THAT(refused->message,
              ::testing::MatchesRegex("rate limit reached; resets at [0-2][0-9]:[0-5][0-9]"));
  EXPECT_EQ(refused->url, "HTTPS://GitLab.acme.test/api/v4/groups?per_page=100");
  EXPECT_TRUE(refused->rate_limited);
  EXPECT_EQ(limits.refusal(kGithub), std::nullopt);
  // The same host name over http is not held back: a stop for https does not extend to the other
  // scheme.
  EXPECT_EQ(limits.refusal("http://gitlab.acme.test/api/v4/groups"), std::nullopt);
}

// The patterns fix the shape of the text rather than the hour. An offset of 48 hours falls on
// another date in any time zone.
TEST(RateLimits, TheMessageNamesTheDayOnlyWhenTheResetIsOnAnother) {
  EXPECT_THAT(rate_limit_message(kNow + 2min, kNow),
              ::testing::MatchesRegex("rate limit reached; resets at [0-2][0-9]:[0-5][0-9]"));
  EXPECT_THAT(rate_limit_message(kNow + 48h, kNow),
              ::testing::MatchesRegex("rate limit reached; resets at "
                                      "[0-9]{4}-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]"));
}

TEST(RateLimits, TheFewestRequestsLeftPerHostUntilTheLimitResets) {
  Clock clock;
  RateLimits limits(clock.function());
  const std::string window = epoch(kNow + 3600s);
  // Feeds one successful answer to the limits; the result is dropped because only the count they
  // keep matters here.
  const auto github = [&](const char* left, const std::string& reset) {
    static_cast<void>(limits.observe(
        answer(200, {{"x-ratelimit-remaining", left}, {"x-ratelimit-reset", reset}})));
  };
  github("4990", window);
  github("4970", window);
  github("4980", window);  // answered late, out of order
  static_cast<void>(limits.observe(answer(200, {{"RateLimit-Remaining", "1999"}}, kGitlab)));
  static_cast<void>(limits.observe(answer(200, {}, "http://127.0.0.1:9/versions/qa")));
  // Within one window the lowest count stands: 4990, 4970, 4980 leaves 4970, so a late answer
  // cannot raise it. A host that sends no reset is still counted, and one that sends no count is
  // not listed.
  EXPECT_EQ(limits.remaining(), (std::vector<RateLimits::Remaining>{{"api.github.com", 4970},
                                                                    {"gitlab.acme.test", 1999}}));

  // The clock has not moved. The later reset alone marks a new window, so 4999 replaces the lower
  // 4970.
  github("4999", epoch(kNow + 7200s));  // a new window
  EXPECT_EQ(limits.remaining().front(), (RateLimits::Remaining{"api.github.com", 4999}));
}

}  // namespace
}  // namespace verdrift::net
