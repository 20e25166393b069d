/*
 * Turns the error variants into text: a sentence for display, and the bare variant name for debug
 * output and streams.
 */
#include "client/github/github_client_error.hpp"

namespace verdrift::client::github {

std::string_view to_string(GithubClientError error) {
  switch (error) {
    case GithubClientError::AccessTokenNotPresent:
      return "GitHub access token is not present";
    case GithubClientError::Generic:
      return "Generic error";
  }
  // Reached only by a value outside the enumerators, which then reads as Generic.
  return "Generic error";
}

std::string_view debug_name(GithubClientError error) {
  switch (error) {
    case GithubClientError::AccessTokenNotPresent:
      return "AccessTokenNotPresent";
    case GithubClientError::Generic:
      return "Generic";
  }
  return "Generic";
}

std::ostream& operator<<(std::ostream& out, GithubClientError error) {
  return out << debug_name(error);
}

}  // namespace verdrift::client::github
