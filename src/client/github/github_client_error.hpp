#pragma once

#include <ostream>
#include <string_view>

namespace verdrift::client::github {

// The underlying failure is logged where it happens; the error itself carries no data.
enum class GithubClientError { AccessTokenNotPresent, Generic };

std::string_view to_string(GithubClientError error);
std::string_view debug_name(GithubClientError error);
std::ostream& operator<<(std::ostream& out, GithubClientError error);

}  // namespace verdrift::client::github
