#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "runtime/stop_token.hpp"

namespace verdrift::net {

class RateLimits;
class RequestQueue;

struct HttpRequest {
  // http or https only. A line break or NUL fails the request before anything is sent.
  std::string url;
  // Form-encoded and appended in this order (after `&` when the URL has a query).
  std::vector<std::pair<std::string, std::string>> query;
  // Sent as given; the transport adds only Host and `Accept: */*`. Values must not hold
  // line breaks; they never appear in an HttpError.
  std::vector<std::pair<std::string, std::string>> headers;
  // 0: a redirect answer is returned as it is (authenticated requests: the headers would
  // otherwise go to wherever the redirect points). Otherwise the number of http/https
  // redirects followed.
  int max_redirects = 0;
  // Called on the calling thread as body bytes arrive: bytes so far, and the announced
  // length (0 when the answer does not say).
  std::function<void(std::size_t received, std::size_t expected)> on_progress = nullptr;
  // When set, takes the body piece by piece as it arrives, on the calling thread, instead of
  // HttpResponse::body (which stays empty); max_body_bytes still bounds the bytes it is given,
  // and the reader bounds what it keeps. Returning false ends the transfer there, as a
  // complete answer. An exception it throws fails the request instead of leaving libcurl.
  std::function<bool(std::string_view piece)> body_reader = nullptr;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  // The final answer's header fields, in the order received (values trimmed).
  std::vector<std::pair<std::string, std::string>> headers;
  // The URL asked, query included (before any redirect).
  std::string url{};
  // The URL that gave this answer, after the redirects followed; empty when unknown (then
  // `url`).
  std::string answered_url{};

  // The first value of a header field, by case-insensitive name.
  [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

// The transport's own error text (never contains request headers), or the rate limit a host
// has set (then `message` says until when).
struct HttpError {
  std::string message;
  // The URL asked, query included; empty when the request could not be built.
  std::string url{};
  bool rate_limited = false;
};

using HttpResult = tl::expected<HttpResponse, HttpError>;

struct HttpSettings {
  // Name resolution, TCP and TLS set-up together.
  std::chrono::milliseconds connect_timeout{10'000};
  // No byte received for this long (counted from the start of the request) fails it.
  std::chrono::milliseconds stall_timeout{30'000};
  // The whole request, name resolution to last byte, fails after this long.
  std::chrono::milliseconds total_timeout{60'000};
  // A larger body fails the request instead of being read.
  std::size_t max_body_bytes = std::size_t{64} << 20U;
  // The wall clock that hosts' rate-limit stops are measured on.
  std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
};

// One GET client over libcurl, safe to share between threads; requests to the same host
// reuse connections (HTTP/2 multiplexing where the host offers it). Certificates are
// always verified, against CURL_CA_BUNDLE, or else SSL_CERT_FILE / SSL_CERT_DIR, or else
// the system's bundle, as read when the client is built. Proxy variables apply as in
// libcurl. A host that says it has had too many requests is sent none until the time it
// names: requests to it fail at once (see RateLimits).
class HttpClient {
 public:
  explicit HttpClient(const HttpSettings& settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResult get(const HttpRequest& request) const;

  // Fails every request in flight at once and every later one without sending it, so that
  // no thread is left waiting on the network when the program ends. Safe from any thread.
  void cancel_all();

  // Runs every request at once. `on_done(index, result)` is called on the calling thread
  // as each one finishes; returning false stops the transfers still running.
  void perform_all(std::span<const HttpRequest> requests,
                   const std::function<bool(std::size_t, HttpResult&&)>& on_done) const;

  // Runs the queue's requests, and those their callbacks hand in, until none is left: at
  // most `max_per_host` at once to one host (scheme, host and port), the others waiting
  // their turn: follow-ups first, each kind in the order handed in. A stop request fails whatever
  // has not finished.
  void run_queue(RequestQueue& queue, std::size_t max_per_host,
                 const runtime::StopToken& stop = {}) const;

  // Runs every request at once and waits for all of them.
  std::vector<HttpResult> get_all(std::span<const HttpRequest> requests) const;

  // What the hosts asked so far have said about their limits.
  [[nodiscard]] const RateLimits& rate_limits() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace verdrift::net
