#pragma once

#include <optional>
#include <string_view>

#include "client/common/failure.hpp"
#include "net/http_client.hpp"

namespace verdrift::client {

// Whether a request carried a token: only then do 401, single sign-on and redirect answers
// say something about the token or the repository.
enum class Credentials { None, Token };

// A request that got no answer: the transport's error, or the host's rate limit as the
// diagnosis.
FailureReason reason_for_transport_error(const net::HttpError& error);

// Nothing for a success (2xx); otherwise the status, the host's `message`, the URL, and what
// the program makes of it: a token rejected (401), a single sign-on the token is not
// authorised for (403 with `x-github-sso`), a repository that moved (a redirect, which is
// never followed with a token).
std::optional<FailureReason> reason_for_status(const net::HttpResponse& answer,
                                               Credentials credentials);

// An answer whose body did not decode (`decode_error`).
FailureReason reason_for_unreadable_body(const net::HttpResponse& answer,
                                         std::string_view decode_error);

}  // namespace verdrift::client
