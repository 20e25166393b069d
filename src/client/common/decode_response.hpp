#pragma once

#include <string_view>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>

#include "client/common/answer_reason.hpp"
#include "client/common/failure.hpp"
#include "logging/log.hpp"
#include "net/http_client.hpp"

namespace verdrift::client {

// What a decoder gives on success.
template <typename Decode>
using DecodedValue = typename std::invoke_result_t<Decode&, std::string_view>::value_type;

// The decoded body of a successful (2xx) answer to a request that carried a token. On
// failure, the reason, once its line is logged under `target`.
template <typename Decode>
tl::expected<DecodedValue<Decode>, FailureReason> decode_response(const net::HttpResult& result,
                                                                  Decode&& decode,
                                                                  const char* target) {
  const auto failed = [target](FailureReason reason) {
    VERDRIFT_LOG_ERROR(target, "{}", reason.line());
    return tl::unexpected(std::move(reason));
  };
  if (!result) return failed(reason_for_transport_error(result.error()));
  if (auto refused = reason_for_status(*result, Credentials::Token)) {
    return failed(std::move(*refused));
  }
  auto decoded = decode(std::string_view(result->body));
  if (!decoded) return failed(reason_for_unreadable_body(*result, decoded.error()));
  return std::move(*decoded);
}

}  // namespace verdrift::client
