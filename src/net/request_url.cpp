#include "net/request_url.hpp"

#include <array>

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

bool has_line_break_or_nul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace verdrift::net
