#pragma once

#include <ostream>
#include <string_view>

namespace verdrift::client::gitlab {

// The underlying failure is logged where it happens; the error itself carries no data.
enum class GitlabClientError { AccessTokenNotPresent, Generic };

std::string_view to_string(GitlabClientError error);
std::string_view debug_name(GitlabClientError error);
std::ostream& operator<<(std::ostream& out, GitlabClientError error);

}  // namespace verdrift::client::gitlab
