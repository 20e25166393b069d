/*
 * Works out, from one answer of a paged list, the request for the page after it. Both public
 * functions copy the current request and change only what names the page, so the rest of the
 * request carries over. An empty optional ends the listing, and an error string reports a page
 * reference that is not followed. One function puts a header's number into the query; the other
 * takes over a link's URL once its origin matches the request's.
 */
#include "client/common/paged_listing.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "logging/excerpt.hpp"
#include "net/request_url.hpp"

namespace verdrift::client {

namespace {

constexpr std::size_t kMaxHeaderExcerpt = 200;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view text) {
  // Blank text must return early: with npos as the start, the length below would make no sense.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "scheme://authority" in lower case, or nothing for a URL without both.
std::optional<std::string> origin_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return std::nullopt;
  const auto authority_end = url.find_first_of("/?#", scheme_end + 3);
  std::string origin(url.substr(0, authority_end));
  if (origin.size() == scheme_end + 3) return std::nullopt;
  std::transform(origin.begin(), origin.end(), origin.begin(), lower);
  return origin;
}

// Whether one `; name=value` parameter of a link is rel with the token "next".
bool is_rel_next(std::string_view parameter) {
  parameter = trim(parameter);
  const auto equals = parameter.find('=');
  if (equals == std::string_view::npos) return false;
  std::string name(trim(parameter.substr(0, equals)));
  std::transform(name.begin(), name.end(), name.begin(), lower);
  if (name != "rel") return false;
  std::string_view value = trim(parameter.substr(equals + 1));
  // The size check keeps a lone quote from passing as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  // A rel value may hold several names: `prev next` matches on its second token. Doubled spaces
  // only yield an empty token, which matches nothing.
  while (!value.empty()) {
    const auto space = value.find(' ');
    std::string token(value.substr(0, space));
    std::transform(token.begin(), token.end(), token.begin(), lower);
    if (token == "next") return true;
    if (space == std::string_view::npos) break;
    value.remove_prefix(space + 1);
  }
  return false;
}

// The target of the link whose rel is "next" in a `Link` header value.
std::optional<std::string_view> next_link_target(std::string_view links) {
  // Each round handles one link, from its `<` up to the next `<`. The returned target is a view
  // into `links`, so the header text must outlive it.
  while (!links.empty()) {
    const auto open = links.find('<');
    if (open == std::string_view::npos) return std::nullopt;
    const auto close = links.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view target = links.substr(open + 1, close - open - 1);
    const auto next_link = links.find('<', close);
    // For the last link next_link is npos; the count is then still huge, and substr cuts it at the
    // end of the text.
    std::string_view parameters = links.substr(close + 1, next_link - close - 1);
    // Drop the comma that separates this link from the next.
    parameters = parameters.substr(0, parameters.find_last_not_of(" \t,") + 1);
    while (!parameters.empty()) {
      const auto semicolon = parameters.find(';');
      if (semicolon == std::string_view::npos) break;
      parameters.remove_prefix(semicolon + 1);
      if (is_rel_next(parameters.substr(0, parameters.find(';')))) return target;
    }
    if (next_link == std::string_view::npos) return std::nullopt;
    links.remove_prefix(next_link);
  }
  return std::nullopt;
}

}  // namespace

tl::expected<std::optional<net::HttpRequest>, std::string> next_page_by_number(
    const net::HttpRequest& current, const net::HttpResponse& answer) {
  const auto header = answer.header("X-Next-Page");
  if (!header || trim(*header).empty()) return std::nullopt;
  const std::string_view text = trim(*header);
  std::uint64_t page = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
  // The end check refuses text such as `3x`, where from_chars stops early yet reports no error. A
  // number too large for 64 bits sets the error.
  if (error != std::errc{} || end != text.data() + text.size() || page == 0) {
    return tl::unexpected("Unreadable X-Next-Page header: " +
                          logging::visible_line(text, kMaxHeaderExcerpt));
  }
  net::HttpRequest next = current;
  // The old number goes first, so that the query holds a single `page` pair.
  std::erase_if(next.query, [](const auto& pair) { return pair.first == "page"; });
  next.query.emplace_back("page", std::to_string(page));
  return next;
}

tl::expected<std::optional<net::HttpRequest>, std::string> next_page_by_link(
    const net::HttpRequest& current, const net::HttpResponse& answer) {
  const auto header = answer.header("Link");
  if (!header) return std::nullopt;
  const auto target = next_link_target(*header);
  if (!target) return std::nullopt;
  const auto asked = origin_of(current.url);
  const auto linked = origin_of(*target);
  // The scheme and any written port count too: an http link for an https request is refused, and
  // so is a relative link, which has no origin.
  if (!asked || !linked || *asked != *linked) {
    return tl::unexpected("Next page link leaves the host: " +
                          logging::visible_line(net::redacted_url(*target), kMaxHeaderExcerpt));
  }
  net::HttpRequest next = current;
  next.url = std::string(*target);
  next.query.clear();  // the link carries its own query
  return next;
}

}  // namespace verdrift::client
