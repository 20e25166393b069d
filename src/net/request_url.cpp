/*
 * String helpers that build request URLs, reduce them to a host key or a form fit for display, and
 * check text for characters that break a request. They cut at delimiters rather than parse, so a
 * malformed URL gives some result instead of an error.
 */
#include "net/request_url.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace verdrift::net {

namespace {

bool stays_unencoded(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string form_encode(std::string_view text) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte above 0x7F would be negative and index outside kHex. As
    // unsigned, 0xE9 splits into 14 and 9 and becomes "%E9".
    const auto c = static_cast<unsigned char>(ch);
    if (stays_unencoded(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4U]);
      out.push_back(kHex[c & 0x0FU]);
    }
  }
  return out;
}

std::string url_with_query(std::string_view url,
                           const std::vector<std::pair<std::string, std::string>>& query) {
  url = url.substr(0, url.find('#'));
  std::string out(url);
  if (query.empty()) return out;
  const auto question = url.find('?');
  if (question == std::string_view::npos) {
    out.push_back('?');
  } else if (out.back() != '?' && out.back() != '&') {
    out.push_back('&');
  }
  bool first = true;
  for (const auto& [key, value] : query) {
    if (!first) out.push_back('&');
    first = false;
    out += form_encode(key);
    out.push_back('=');
    out += form_encode(value);
  }
  return out;
}

std::string host_key(std::string_view url) {
  const auto scheme_end = url.find("://");
  const auto authority_end =
      scheme_end == std::string_view::npos ? url.size() : url.find_first_of("/?#", scheme_end + 3);
  std::string key(url.substr(0, authority_end));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::string redacted_url(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto scheme_end = url.find("://");
  const auto authority_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  const auto authority_end = std::min(url.find('/', authority_start), url.size());
  // The search runs backwards from the end of the authority, so an `@` in the path is not taken
  // for the end of the user-info: "u:p@q@host/a@b" becomes "host/a@b".
  const auto at = url.rfind('@', authority_end - 1);
  std::string out(url.substr(0, authority_start));
  if (at != std::string_view::npos && at >= authority_start && authority_end > authority_start) {
    out.append(url.substr(at + 1));
  } else {
    out.append(url.substr(authority_start));
  }
  return out;
}

bool has_line_break_or_nul(std::string_view text) {
  // The explicit length keeps the NUL in the set; without it the literal would end before that
  // character.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace verdrift::net
