#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "logging/excerpt.hpp"
#include "logging/log.hpp"
#include "net/http_client.hpp"

namespace verdrift::client {

// The decoded body of a response, whatever its status: error answers simply fail to decode.
// On failure, nothing, once the transport's or the decoder's text is logged under `target`
// (as an excerpt: either may quote what the host sent).
template <typename Decode>
auto decode_response(const net::HttpResult& result, Decode&& decode, const char* target)
    -> std::optional<typename std::invoke_result_t<Decode&, std::string_view>::value_type> {
  if (!result) {
    VERDRIFT_LOG_ERROR(target, "{}", logging::excerpt(result.error().message));
    return std::nullopt;
  }
  auto decoded = decode(std::string_view(result->body));
  if (!decoded) {
    VERDRIFT_LOG_ERROR(target, "{}", logging::excerpt(decoded.error()));
    return std::nullopt;
  }
  return std::move(*decoded);
}

}  // namespace verdrift::client
