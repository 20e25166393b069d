#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verdrift::net {

// application/x-www-form-urlencoded: letters, digits and `*-._` stay, a space becomes
// `+`, every other byte becomes %XX.
std::string form_encode(std::string_view text);

// Appends the pairs in order, after `?` or, when the URL already has a query, after `&`.
// A fragment is dropped: it is never sent.
std::string url_with_query(std::string_view url,
                           const std::vector<std::pair<std::string, std::string>>& query);

// A URL as it may be shown or logged: without user-info (`user:password@`), query and
// fragment, which may hold credentials.
std::string redacted_url(std::string_view url);

// "scheme://authority" in lower case: what identifies one host.
std::string host_key(std::string_view url);

// Line breaks and NUL would let a value end a request line or header early.
bool has_line_break_or_nul(std::string_view text);

}  // namespace verdrift::net
