#pragma once

#include <ostream>
#include <string_view>

#include "client/common/failure.hpp"

namespace verdrift::client::github {

// The display texts are fixed; the reason behind a failure travels beside the variant.
enum class GithubClientError { AccessTokenNotPresent, Generic };

std::string_view to_string(GithubClientError error);
std::string_view debug_name(GithubClientError error);
std::ostream& operator<<(std::ostream& out, GithubClientError error);

using GithubFailure = Failure<GithubClientError>;

}  // namespace verdrift::client::github
