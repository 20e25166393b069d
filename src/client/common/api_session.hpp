#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "client/common/decode_response.hpp"
#include "client/common/failure.hpp"
#include "client/common/paged_listing.hpp"
#include "client/common/path_segment.hpp"
#include "logging/log.hpp"
#include "net/http_client.hpp"

namespace verdrift::client {

using NameValuePairs = std::vector<std::pair<std::string, std::string>>;

// The decoded answer, or Error::Generic with its reason once that is logged under `target`.
template <typename Error, typename Decode>
tl::expected<DecodedValue<Decode>, Failure<Error>> read_answer(const net::HttpResult& answer,
                                                               Decode&& decode,
                                                               const char* target) {
  auto decoded = decode_response(answer, decode, target);
  if (!decoded) return tl::unexpected(Failure<Error>{Error::Generic, std::move(decoded.error())});
  return std::move(*decoded);
}

// How one host's API is spoken: where its failures are logged, which headers carry the
// token, and how a list names its next page.
struct ApiDialect {
  const char* target;
  NameValuePairs (*credentials)(const std::string& token);
  NextPage next_page;
};

// The GitLab and GitHub clients' common ground: the access token, the HTTP client, requests
// built around the token, and answers and paged lists turned into the client's result.
// `Error` has the variants AccessTokenNotPresent (nothing sent, nothing logged, no reason) and
// Generic (with its reason, logged under the dialect's target). Immutable; safe to share
// between threads.
template <typename Error>
class ApiSession {
 public:
  template <typename T>
  using Result = tl::expected<T, Failure<Error>>;

  // `http` may be shared with other clients; null builds one with default settings.
  ApiSession(std::optional<std::string> access_token, std::shared_ptr<const net::HttpClient> http,
             ApiDialect dialect)
      : access_token_(std::move(access_token)),
        http_(http ? std::move(http) : std::make_shared<const net::HttpClient>()),
        dialect_(std::move(dialect)) {}

  // A GET of `url` with the token's headers. Nothing for `url` means the URL builders refused
  // a segment of it.
  Result<net::HttpRequest> request(std::optional<std::string> url, NameValuePairs query) const {
    if (!access_token_) return no_token();
    if (!url) {
      VERDRIFT_LOG_ERROR(dialect_.target, "{}", kDotSegmentRefused);
      return tl::unexpected(Failure<Error>{Error::Generic, FailureReason{{}, kDotSegmentRefused}});
    }
    return authorized(std::move(*url), std::move(query));
  }

  // Every page of several lists at once, in the order of `urls`, all with the same query on
  // their first page; the first failure stops the transfers still running.
  template <typename Decode>
  Result<std::vector<DecodedValue<Decode>>> lists(std::vector<std::string> urls,
                                                  const NameValuePairs& query,
                                                  Decode&& decode) const {
    using Item = typename DecodedValue<Decode>::value_type;
    if (!access_token_) return no_token();
    std::vector<net::HttpRequest> first_pages;
    first_pages.reserve(urls.size());
    for (auto& url : urls) first_pages.push_back(authorized(std::move(url), query));
    auto pages = fetch_all_pages<Item>(*http_, std::move(first_pages), decode, dialect_.next_page,
                                       dialect_.target);
    if (!pages) return tl::unexpected(Failure<Error>{Error::Generic, std::move(pages.error())});
    return std::move(*pages);
  }

  // Every page of the list at `url`.
  template <typename Decode>
  Result<DecodedValue<Decode>> list(std::string url, const NameValuePairs& query,
                                    Decode&& decode) const {
    std::vector<std::string> urls;
    urls.push_back(std::move(url));
    return lists(std::move(urls), query, decode).map([](auto&& one) {
      return std::move(one.front());
    });
  }

 private:
  static tl::unexpected<Failure<Error>> no_token() {
    return tl::unexpected(Failure<Error>{Error::AccessTokenNotPresent});
  }

  net::HttpRequest authorized(std::string url, NameValuePairs query) const {
    net::HttpRequest request;
    request.url = std::move(url);
    request.query = std::move(query);
    request.headers = dialect_.credentials(*access_token_);
    request.max_redirects = 0;  // never carry the token to another place
    return request;
  }

  std::optional<std::string> access_token_;
  std::shared_ptr<const net::HttpClient> http_;
  ApiDialect dialect_;
};

}  // namespace verdrift::client
