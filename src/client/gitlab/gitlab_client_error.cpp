/*
 * Gives each GitLab failure kind two fixed texts, one worded for display and one repeating the
 * enumerator's name; streaming an error writes the second.
 */
#include "client/gitlab/gitlab_client_error.hpp"

namespace verdrift::client::gitlab {

std::string_view to_string(GitlabClientError error) {
  switch (error) {
    case GitlabClientError::AccessTokenNotPresent:
      return "Gitlab access token is not present";
    case GitlabClientError::Generic:
      return "Generic error";
  }
  // Reached only by a value outside the enumerators, which then reads as Generic.
  return "Generic error";
}

std::string_view debug_name(GitlabClientError error) {
  switch (error) {
    case GitlabClientError::AccessTokenNotPresent:
      return "AccessTokenNotPresent";
    case GitlabClientError::Generic:
      return "Generic";
  }
  return "Generic";
}

std::ostream& operator<<(std::ostream& out, GitlabClientError error) {
  return out << debug_name(error);
}

}  // namespace verdrift::client::gitlab
