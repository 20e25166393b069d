#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "client/github/github_contracts.hpp"
#include "client/gitlab/gitlab_contracts.hpp"
#include "services/service.hpp"

namespace verdrift::services::commit_diff {

// What a commit list leaves out of one commit, asked for when the user looks at it.
struct CommitDetails {
  std::string id;
  // Whole, line feeds included.
  std::string message;
  std::string author_name;
  // The author's date as the host wrote it (empty when it sent none), and that moment when
  // it could be read.
  std::string date;
  std::optional<std::chrono::system_clock::time_point> authored_at;
  // The commit's page on the host; empty when none that a browser may open is known.
  std::string web_url;

  friend bool operator==(const CommitDetails&, const CommitDetails&) = default;
};

// Each takes its record by value: moved in, nothing of it is copied.
CommitDetails adapt_from_gitlab_commit_details(client::gitlab::CommitDetailsContract contract);
// Without an `html_url` the page is built from the repository's API address, when that is
// github.com's or an Enterprise server's.
CommitDetails adapt_from_github_commit_details(client::github::CommitDetailsContract contract,
                                               const services::GithubRepository& repository);

}  // namespace verdrift::services::commit_diff
