/*
 * Builds the details of one commit from the record of either host. Both adapters end in the same
 * helper, which parses the date and filters the page address; the GitHub one first fills in an
 * address where the record has no usable one. An address that may not be opened is left out
 * without an error.
 */
#include "services/commit_diff/commit_details.hpp"

#include <utility>

#include "client/github/github_urls.hpp"
#include "platform/browser.hpp"
#include "services/commit_diff/timestamp.hpp"

namespace verdrift::services::commit_diff {

namespace {

CommitDetails details_of(std::string id, std::string message, std::string author_name,
                         std::optional<std::string> date, std::optional<std::string> web_url) {
  // The last two values are placeholders for authored_at and web_url, which are filled below.
  // value_or copies the text here, so date can still be parsed afterwards.
  CommitDetails details{std::move(id),     std::move(message), std::move(author_name),
                        date.value_or(""), std::nullopt,       ""};
  if (date) details.authored_at = parse_timestamp(*date);
  // A page from the host is opened only if it is a plain web address.
  if (web_url && platform::is_openable_url(*web_url)) details.web_url = std::move(*web_url);
  return details;
}

}  // namespace

CommitDetails adapt_from_gitlab_commit_details(client::gitlab::CommitDetailsContract contract) {
  return details_of(std::move(contract.id), std::move(contract.message),
                    std::move(contract.author_name), std::move(contract.authored_date),
                    std::move(contract.web_url));
}

CommitDetails adapt_from_github_commit_details(client::github::CommitDetailsContract contract,
                                               const services::GithubRepository& repository) {
  // An address the browser may not open is replaced just like a missing one. This has to happen
  // before the sha is moved out below, and the built address passes the same check in details_of.
  if (!contract.html_url || !platform::is_openable_url(*contract.html_url)) {
    contract.html_url = client::github::commit_page_url(repository.repository_url, repository.owner,
                                                        repository.project_name, contract.sha);
  }
  return details_of(std::move(contract.sha), std::move(contract.message),
                    std::move(contract.author_name), std::move(contract.authored_date),
                    std::move(contract.html_url));
}

}  // namespace verdrift::services::commit_diff
