/*
 * Turns a failed request into a FailureReason, whichever way it failed: no answer, a status
 * outside 2xx, or a body that did not decode. Text and URLs from outside pass through shown_text()
 * and shown_url() before they are placed in a reason, so their lengths are capped. A status
 * failure joins two independent readings: diagnosis() judges the status and headers, while
 * host_message() quotes the body.
 */
#include "client/common/answer_reason.hpp"

#include <string>

#include "client/common/json_reader.hpp"
#include "logging/excerpt.hpp"
#include "net/request_url.hpp"

namespace verdrift::client {

namespace {

// Enough for any real host message or URL; the rest of a hostile one is cut.
constexpr std::size_t kMaxMessageBytes = 200;
constexpr std::size_t kMaxUrlBytes = 300;

constexpr long kUnauthorized = 401;
constexpr long kForbidden = 403;

std::string shown_url(std::string_view url) {
  return logging::visible_line(net::redacted_url(url), kMaxUrlBytes);
}

std::string shown_text(std::string_view text) {
  return logging::visible_line(text, kMaxMessageBytes);
}

// The `message` (GitLab, GitHub), `error_description` or `error` (OAuth) of a JSON error
// body. Nothing when one of them is not text (GitLab sends an object of field errors).
std::optional<std::string> host_message(std::string_view body) {
  auto read = decode_json<std::optional<std::string>>(body, [](JsonReader& r) {
    std::optional<std::string> message;
    std::optional<std::string> description;
    std::optional<std::string> error;
    const auto text = [&r](std::optional<std::string>& into) {
      // A null counts as absent, so that the next field in line can speak.
      if (!r.take_null()) into = r.string();
    };
    r.object("an error answer", [&](std::string_view key) {
      if (key == "message") {
        text(message);
      } else if (key == "error_description") {
        text(description);
      } else if (key == "error") {
        text(error);
      } else {
        r.skip();
      }
    });
    // The most telling field wins: {"error":"invalid_token","error_description":"Token expired"}
    // gives "Token expired".
    return message ? message : description ? description : error;
  });
  if (!read || !*read || (*read)->empty()) return std::nullopt;
  return shown_text(**read);
}

bool is_redirect(long status) { return status >= 300 && status < 400; }

// Empty when the status says nothing about the token or the repository, such as 404; the reason
// then holds only what was seen.
std::string diagnosis(const net::HttpResponse& answer, Credentials credentials) {
  if (credentials != Credentials::Token) return {};
  if (answer.status == kUnauthorized) return "the token was rejected (expired or revoked?)";
  if (answer.status == kForbidden && answer.header("x-github-sso")) {
    return "the token must be authorised for the organisation's single sign-on";
  }
  if (is_redirect(answer.status)) {
    const auto location = answer.header("location");
    if (!location) return "the host redirected the request, which is not followed with a token";
    return "the repository moved to " + shown_url(*location);
  }
  return {};
}

std::string status_from(const net::HttpResponse& answer) {
  return "HTTP " + std::to_string(answer.status) + " from " + shown_url(answer.url);
}

}  // namespace

// For a rate limit the message moves to the diagnosis and the URL alone is the detail. The status
// stays empty in every case, as no answer came.
FailureReason reason_for_transport_error(const net::HttpError& error) {
  const std::string url = error.url.empty() ? std::string() : shown_url(error.url);
  if (error.rate_limited) return {shown_text(error.message), url, std::nullopt, url};
  if (url.empty()) return {{}, shown_text(error.message)};
  return {{}, shown_text(error.message) + " (" + url + ")", std::nullopt, url};
}

std::optional<FailureReason> reason_for_status(const net::HttpResponse& answer,
                                               Credentials credentials) {
  if (answer.status >= 200 && answer.status < 300) return std::nullopt;
  FailureReason reason{diagnosis(answer, credentials), status_from(answer), answer.status,
                       shown_url(answer.url)};
  // A 404 whose body holds {"message":"Not Found"} gives "HTTP 404 from ", the URL, then ": Not
  // Found".
  if (const auto message = host_message(answer.body)) reason.detail += ": " + *message;
  return reason;
}

// decode_response() calls this after its status check, so the status it reports from there is a
// 2xx one.
FailureReason reason_for_unreadable_body(const net::HttpResponse& answer,
                                         std::string_view decode_error) {
  return {{},
          "unreadable answer (" + shown_text(decode_error) + "), " + status_from(answer),
          answer.status,
          shown_url(answer.url)};
}

}  // namespace verdrift::client
