/*
 * Covers single requests through HttpClient: how url, query and headers go out, which answers
 * count as results, and how failures, size limits, time-outs and callbacks end a transfer. Each
 * test starts a fake host whose routes play one behaviour, sends a request and compares both the
 * result and what the host saw. An answer with an error status is a result; an error means that
 * the transfer failed or was refused. Error texts must not contain header values.
 */
#include "net/http_client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "support/fake_host_scenario.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using ::testing::HasSubstr;
using ::testing::Not;
using verdrift::testing::scenario_from;
using namespace std::chrono_literals;

// A recognisable header value, so that tests can search error messages for it.
constexpr const char* kToken = "glpat-SECRET-token-value";

// Short time-outs let a test that waits on a silent host end in seconds; tests that need other
// limits change them on the returned copy.
HttpSettings quick_settings() {
  HttpSettings settings;
  settings.connect_timeout = 2000ms;
  settings.stall_timeout = 2000ms;
  return settings;
}

TEST(HttpClient, SendsQueryPairsInOrderFormEncodedAndTheGivenHeaders) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/api/v4/groups", "body": []}]})"));
  const HttpClient client;
  const HttpRequest request{
      host.base_url() + "/api/v4/groups",
      {{"per_page", "100"}, {"from", "a b&c=d/\xC3\xA9"}, {"to", "x+y"}, {"empty", ""}},
      {{"PRIVATE-TOKEN", kToken}}};

  const auto result = client.get(request);

  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "[]");
  const auto seen = host.requests();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "/api/v4/groups");
  // Form encoding, piece by piece: the space becomes +, so a real plus has to become %2B; & and =
  // become %26 and %3D, or they would split the pair; é goes out as its two UTF-8 bytes. An empty
  // value still keeps its name and equals sign.
  EXPECT_EQ(seen[0].raw_query, "per_page=100&from=a+b%26c%3Dd%2F%C3%A9&to=x%2By&empty=");
  // Decoding on the host gives back the original pairs, so the encoding lost nothing.
  EXPECT_EQ(seen[0].query, request.query);
  EXPECT_EQ(seen[0].header("PRIVATE-TOKEN"), kToken);
  EXPECT_EQ(seen[0].header_count("PRIVATE-TOKEN"), 1U);
  // The transport adds no identity of its own.
  EXPECT_EQ(seen[0].header("User-Agent"), std::nullopt);
  EXPECT_EQ(seen[0].header("Authorization"), std::nullopt);
}

TEST(HttpClient, AppendsQueryToAUrlThatAlreadyHasOne) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/v", "text": "ok"}]})"));
  const auto result =
      HttpClient().get({host.base_url() + "/v?env=qa", {{"a", "1"}, {"b", "2"}}, {}});
  ASSERT_TRUE(result) << result.error().message;
  // The url already has a question mark, so the pairs are joined on with & and the existing part
  // stays first and unchanged.
  EXPECT_EQ(host.requests().at(0).raw_query, "env=qa&a=1&b=2");
}

TEST(HttpClient, ReturnsStatusAndBodyOfErrorAnswers) {
  FakeHost host(scenario_from(
      R"({"routes": [{"path": "/p", "status": 401, "body": {"message": "401 Unauthorized"}}]})"));
  const auto result = HttpClient().get({host.base_url() + "/p", {}, {}});
  // The 401 must arrive as a result, because the caller needs its status and message to explain
  // what went wrong.
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->status, 401);
  EXPECT_EQ(result->body, R"({"message":"401 Unauthorized"})");
}

TEST(HttpClient, RejectsLineBreaksAndNulBeforeSendingAnything) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/p", "text": "ok"}]})"));
  const std::string base = host.base_url();
  // Line breaks would end the request line or a header early and start a new header; a NUL would
  // cut a C string short, and the explicit length 5 keeps it in the url. A colon in a header name
  // would shift where the value begins.
  const std::vector<HttpRequest> requests = {
      {base + "/p\r\nX-Injected: 1", {}, {}},
      {base + "/p\nX", {}, {}},
      {base + std::string("/p\0/x", 5), {}, {}},
      {base + "/p", {}, {{"PRIVATE-TOKEN", std::string(kToken) + "\r\nX-Injected: 1"}}},
      {base + "/p", {}, {{"X-Name\n", "v"}}},
      {base + "/p", {}, {{"Bad:Name", "v"}}},
  };
  const HttpClient client;
  for (const auto& request : requests) {
    const auto result = client.get(request);
    ASSERT_FALSE(result) << request.url;
    // The refused value itself contains the token, so the message must not quote it.
    EXPECT_THAT(result.error().message, Not(HasSubstr(kToken)));
  }
  // A bad request in a batch fails before any of the batch is sent.
  std::vector<std::size_t> reported;
  // The good request comes first, so a client that checked each request just before sending it
  // would already have sent index 0. The callback hears of index 1 alone.
  client.perform_all(std::vector<HttpRequest>{{base + "/p", {}, {}}, requests[0]},
                     [&reported](std::size_t index, HttpResult&& result) {
                       EXPECT_FALSE(result);
                       reported.push_back(index);
                       return false;
                     });
  EXPECT_EQ(reported, std::vector<std::size_t>{1});
  EXPECT_EQ(host.request_count(), 0U);
}

// Each failure of the transport gives an error with the transport's text, never a header value.
TEST(HttpClient, TransportFailuresGiveErrorsWithoutHeaderValues) {
  // One way for a transfer to fail: the host's route, the body limit to apply and a part of the
  // message expected.
  struct Case {
    const char* name;
    const char* route;
    std::size_t max_body_bytes;
    const char* expected;
  };
  // The two oversized bodies have 11 bytes against a limit of 10. The first announces its length,
  // so it can be refused early; the chunked one announces none, so its size shows only as bytes
  // arrive.
  const std::vector<Case> cases = {
      {"closed without answer", R"({"path": "/x", "failure": "close"})", 1024, "Empty reply"},
      {"truncated body", R"({"path": "/x", "failure": "truncate", "text": "0123456789"})", 1024,
       "transfer closed"},
      {"accepted, never answered", R"({"path": "/x", "failure": "hang"})", 1024,
       "no data received for 300 ms"},
      {"body stops half way", R"({"path": "/x", "failure": "stall", "text": "0123456789"})", 1024,
       "no data received for 300 ms"},
      {"body over the cap, length announced", R"({"path": "/x", "text": "12345678901"})", 10,
       "larger than 10 bytes"},
      {"body over the cap, chunked", R"({"path": "/x", "text": "12345678901", "chunked": true})",
       10, "larger than 10 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case keeps the request count below to this case alone.
    FakeHost host(scenario_from(std::string(R"({"routes": [)") + c.route + "]}"));
    HttpSettings settings = quick_settings();
    // Shorter than the general setting, so the two silent cases end quickly; the expected messages
    // quote this number.
    settings.stall_timeout = 300ms;
    settings.max_body_bytes = c.max_body_bytes;
    const HttpClient client(settings);
    const auto result = client.get({host.base_url() + "/x", {}, {{"PRIVATE-TOKEN", kToken}}});
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error().message, HasSubstr(c.expected));
    EXPECT_THAT(result.error().message, Not(HasSubstr(kToken)));
    // A count of one also shows that a failed request is not sent again by itself.
    EXPECT_EQ(host.request_count(), 1U);
  }
}

// The other side of the limit tests above: ten bytes against a limit of ten must pass, with the
// length announced and without.
TEST(HttpClient, BodyExactlyAtTheCapIsAccepted) {
  FakeHost host(scenario_from(R"({"routes": [
      {"path": "/fixed", "text": "1234567890"},
      {"path": "/chunked", "text": "1234567890", "chunked": true}]})"));
  HttpSettings settings = quick_settings();
  settings.max_body_bytes = 10;
  const HttpClient client(settings);
  for (const char* path : {"/fixed", "/chunked"}) {
    const auto result = client.get({host.base_url() + path, {}, {}});
    ASSERT_TRUE(result) << path << ": " << result.error().message;
    EXPECT_EQ(result->body, "1234567890");
  }
}

// The host sends half the body and then nothing: only a reader that stops in time gets it.
TEST(HttpClient, ABodyReaderTakesTheBodyAsItArrivesAndMayEndTheTransferAsComplete) {
  FakeHost host(
      scenario_from(R"({"routes": [{"path": "/x", "failure": "stall", "text": "0123456789"}]})"));
  const HttpSettings settings = quick_settings();
  std::string seen;
  HttpRequest request{host.base_url() + "/x", {}, {}};
  // Returning false ends the transfer as complete. Half of the text is "01234", which contains the
  // 2, so the reader stops before the host falls silent. If it asked for more, the request would
  // fail at the stall time-out.
  request.body_reader = [&seen](std::string_view piece) {
    seen += piece;
    return seen.find('2') == std::string::npos;
  };

  const auto result = HttpClient(settings).get(request);

  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(result->status, 200);
  // What a reader takes is not collected a second time in the result.
  EXPECT_EQ(result->body, "");
  // The size of the pieces is not fixed, so more digits may arrive together with the 2; just the
  // beginning is certain.
  EXPECT_TRUE(seen.starts_with("012")) << seen;
}

// A reader bounds what it keeps, the client what it is given: an answer that never ends
// fails at the body bound like any other.
TEST(HttpClient, ABodyReaderIsGivenNoMoreThanTheBodyBound) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/x", "text": "{", "repeat": "A"}]})"));
  HttpSettings settings = quick_settings();
  // 1 shifted left by 20 is 1048576, the number in the message below.
  settings.max_body_bytes = std::size_t{1} << 20U;
  std::size_t given = 0;
  HttpRequest request{host.base_url() + "/x", {}, {}};
  // This reader never asks to stop, so the client's limit has to end the transfer.
  request.body_reader = [&given](std::string_view piece) {
    given += piece.size();
    return true;
  };

  const auto result = HttpClient(settings).get(request);

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "Response body larger than 1048576 bytes");
  // The limit applies before a piece is handed over: the reader does not see bytes beyond it, even
  // when a piece crosses it.
  EXPECT_LE(given, settings.max_body_bytes);
}

// An exception from a reader or a progress callback must not unwind through libcurl: the
// request fails with what happened, and the client stays usable.
TEST(HttpClient, AnExceptionInACallbackFailsTheRequestOnly) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/x", "text": "0123456789"}]})"));
  // One client runs all the cases, so anything left behind by a failed transfer would show in the
  // next one.
  const HttpClient client(quick_settings());
  struct Case {
    const char* name;
    // Puts one throwing callback on an otherwise ordinary request.
    std::function<void(HttpRequest&)> arm;
    const char* message;
  };
  // Running out of memory has its own message; the other exceptions share a general one, which
  // leaves out their own text "broken".
  const std::vector<Case> cases = {
      {"reader out of memory",
       [](HttpRequest& r) {
         r.body_reader = [](std::string_view) -> bool { throw std::bad_alloc(); };
       },
       "out of memory while reading the answer"},
      {"reader fails",
       [](HttpRequest& r) {
         r.body_reader = [](std::string_view) -> bool { throw std::runtime_error("broken"); };
       },
       "reading the answer failed"},
      {"progress fails",
       [](HttpRequest& r) {
         r.on_progress = [](std::size_t, std::size_t) { throw std::logic_error("broken"); };
       },
       "reading the answer failed"},
  };
  for (const auto& c : cases) {
    HttpRequest request{host.base_url() + "/x", {}, {}};
    c.arm(request);
    const auto result = client.get(request);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().message, c.message) << c.name;
    // The error still names the url, although the failure began in the caller's code and not on
    // the network.
    EXPECT_EQ(result.error().url, host.base_url() + "/x") << c.name;
  }
  // After three failed transfers the same client fetches the whole body, so neither a callback nor
  // a stored exception carries over.
  const auto after = client.get({host.base_url() + "/x", {}, {}});
  ASSERT_TRUE(after) << after.error().message;
  EXPECT_EQ(after->body, "0123456789");
}

// Bytes that keep coming never reset the total deadline, unlike the stall time-out.
TEST(HttpClient, TotalTimeoutEndsATransferThatKeepsTrickling) {
  FakeHost host(scenario_from(
      R"({"routes": [{"path": "/slow", "failure": "trickle", "text": "0123456789abcdefghij"}]})"));
  HttpSettings settings = quick_settings();
  // At a byte every 100 ms, about six of the twenty bytes arrive before this deadline.
  settings.total_timeout = 600ms;
  const HttpClient client(settings);

  // The body takes 2 s, a byte every 100 ms, well within the stall time-out: only the total
  // deadline can end it early, and the message names that deadline.
  const auto result = client.get({host.base_url() + "/slow", {}, {}});
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error().message, HasSubstr("not done within 600 ms"));
}

TEST(HttpClient, ProgressReportsBytesSoFarAndTheAnnouncedLength) {
  // Large enough that the body is likely to arrive in several pieces, so that the growth of the
  // count can be checked.
  const std::string body(200'000, 'x');
  FakeHost host(scenario_from(R"({"routes": [{"path": "/fixed", "text": ")" + body +
                              R"("}, {"path": "/chunked", "chunked": true, "text": ")" + body +
                              R"("}]})"));
  const HttpClient client(quick_settings());
  // A chunked answer announces no length, so its expected total is reported as 0; the fixed one
  // reports 200000 from the first call on.
  for (const auto& [path, expected_total] :
       {std::pair{"/fixed", body.size()}, std::pair{"/chunked", std::size_t{0}}}) {
    SCOPED_TRACE(path);
    std::vector<std::pair<std::size_t, std::size_t>> reports;
    HttpRequest request{host.base_url() + path, {}, {}};
    request.on_progress = [&reports](std::size_t received, std::size_t expected) {
      reports.emplace_back(received, expected);
    };
    ASSERT_TRUE(client.get(request));
    ASSERT_FALSE(reports.empty());
    // The last report has to cover the whole body, or a display fed by it would stop short of the
    // end.
    EXPECT_EQ(reports.back().first, body.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].second, expected_total);
      if (i > 0) {
        // Strictly greater: a report is made just when new bytes have arrived, without repeating a
        // count.
        EXPECT_GT(reports[i].first, reports[i - 1].first);
      }
    }
  }
}

TEST(HttpClient, ConnectFailureIsAnError) {
  std::string url;
  {
    // The host lives only within this block. Its address is kept, and once the host is gone
    // nothing listens there, so the connection is refused.
    FakeHost gone(scenario_from(R"({"routes": []})"));
    url = gone.base_url() + "/p";
  }
  const auto result = HttpClient(quick_settings()).get({url, {}, {{"PRIVATE-TOKEN", kToken}}});
  ASSERT_FALSE(result);
  // Leaving out the first letter matches both "Connect" and "connect".
  EXPECT_THAT(result.error().message, HasSubstr("onnect"));
  EXPECT_THAT(result.error().message, Not(HasSubstr(kToken)));
}

TEST(HttpClient, OnlyHttpAndHttpsUrlsAreFetched) {
  const HttpClient client(quick_settings());
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
    EXPECT_FALSE(client.get({url, {}, {}})) << url;
  }
}

}  // namespace
}  // namespace verdrift::net
