#pragma once

#include <ostream>
#include <string_view>

#include "client/common/failure.hpp"

namespace verdrift::client::gitlab {

// The display texts are fixed; the reason behind a failure travels beside the variant.
enum class GitlabClientError { AccessTokenNotPresent, Generic };

std::string_view to_string(GitlabClientError error);
std::string_view debug_name(GitlabClientError error);
std::ostream& operator<<(std::ostream& out, GitlabClientError error);

using GitlabFailure = Failure<GitlabClientError>;

}  // namespace verdrift::client::gitlab
