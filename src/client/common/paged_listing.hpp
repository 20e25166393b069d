#pragma once

#include <cstddef>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "client/common/decode_response.hpp"
#include "logging/log.hpp"
#include "net/http_client.hpp"
#include "net/request_url.hpp"

namespace verdrift::client {

// The request for the page after `answer`: nothing when the list is complete, or the reason
// (safe to show) when the answer points where the request must not go.
using NextPage = std::function<tl::expected<std::optional<net::HttpRequest>, std::string>(
    const net::HttpRequest& current, const net::HttpResponse& answer)>;

// More pages than any real listing needs; reaching it is logged.
inline constexpr std::size_t kMaxListPages = 100;

// Reads every page of several lists at once: all first pages together, then the next page
// of each list that has more, round after round. Lists come back in the order of
// `first_pages`, each in page order; a list whose next page is one it has read ends there. The
// first failure stops every transfer still running and gives its reason, which is logged under
// `target`.
template <typename Item, typename Decode>
tl::expected<std::vector<std::vector<Item>>, FailureReason> fetch_all_pages(
    const net::HttpClient& http, std::vector<net::HttpRequest> first_pages, Decode decode,
    const NextPage& next_page, const char* target) {
  std::vector<std::vector<Item>> lists(first_pages.size());
  std::vector<std::set<std::string>> read_pages(first_pages.size());
  std::vector<std::size_t> owners(first_pages.size());
  std::iota(owners.begin(), owners.end(), std::size_t{0});
  std::vector<net::HttpRequest> pending = std::move(first_pages);
  for (std::size_t round = 0; !pending.empty(); ++round) {
    if (round == kMaxListPages) {
      VERDRIFT_LOG_WARN(target, "Listing stopped after {} pages; later pages are left out",
                        kMaxListPages);
      break;
    }
    std::vector<net::HttpRequest> following;
    std::vector<std::size_t> following_owners;
    std::optional<FailureReason> failure;
    http.perform_all(pending, [&](std::size_t index, net::HttpResult&& result) {
      auto decoded = decode_response(result, decode, target);
      if (!decoded) {
        failure = std::move(decoded.error());
        return false;
      }
      auto& list = lists[owners[index]];
      list.insert(list.end(), std::make_move_iterator(decoded->begin()),
                  std::make_move_iterator(decoded->end()));
      auto next = next_page(pending[index], *result);
      if (!next) {
        failure = FailureReason{{}, next.error()};
        VERDRIFT_LOG_ERROR(target, "{}", failure->line());
        return false;
      }
      auto& read = read_pages[owners[index]];
      read.insert(net::url_with_query(pending[index].url, pending[index].query));
      if (*next && read.contains(net::url_with_query((*next)->url, (*next)->query))) {
        VERDRIFT_LOG_WARN(target, "The next page is one already read; the listing stops there");
      } else if (*next) {
        following.push_back(std::move(**next));
        following_owners.push_back(owners[index]);
      }
      return true;
    });
    if (failure) return tl::unexpected(std::move(*failure));
    pending = std::move(following);
    owners = std::move(following_owners);
  }
  return lists;
}

// GitLab: the page number in `X-Next-Page` (empty on the last page), asked for on the URL
// first requested, since the `Link` header may name the instance's external address.
tl::expected<std::optional<net::HttpRequest>, std::string> next_page_by_number(
    const net::HttpRequest& current, const net::HttpResponse& answer);

// GitHub: the `Link` header's rel="next" URL, followed only on the host first asked, so the
// token never goes anywhere else.
tl::expected<std::optional<net::HttpRequest>, std::string> next_page_by_link(
    const net::HttpRequest& current, const net::HttpResponse& answer);

}  // namespace verdrift::client
