#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verdrift::client::github {

// Records decoded from GitHub's REST API. Only the keys below are read; all are required.

struct OrganizationContract {
  std::uint64_t id = 0;
  std::string login;

  friend bool operator==(const OrganizationContract&, const OrganizationContract&) = default;
};

struct OwnerContract {
  std::string login;

  friend bool operator==(const OwnerContract&, const OwnerContract&) = default;
};

struct ProjectContract {
  std::string name;
  OwnerContract owner;
  std::string default_branch;

  friend bool operator==(const ProjectContract&, const ProjectContract&) = default;
};

struct CommitAuthorContract {
  std::string name;

  friend bool operator==(const CommitAuthorContract&, const CommitAuthorContract&) = default;
};

struct CommitInfoContract {
  CommitAuthorContract author;
  std::string message;

  friend bool operator==(const CommitInfoContract&, const CommitInfoContract&) = default;
};

struct CommitParentContract {
  std::string sha;

  friend bool operator==(const CommitParentContract&, const CommitParentContract&) = default;
};

struct CommitContract {
  std::string sha;  // full commit hash
  CommitInfoContract commit;
  std::vector<CommitParentContract> parents;

  friend bool operator==(const CommitContract&, const CommitContract&) = default;
};

// One commit asked by its id: its whole message, its git author (null when the host has
// none: no name then) and the author's date, and its page (optional: older hosts).
struct CommitDetailsContract {
  std::string sha;
  std::string message;
  std::string author_name;
  std::optional<std::string> authored_date{};
  std::optional<std::string> html_url{};

  friend bool operator==(const CommitDetailsContract&, const CommitDetailsContract&) = default;
};

struct BranchContract {
  CommitContract commit;

  friend bool operator==(const BranchContract&, const BranchContract&) = default;
};

struct CommitsContract {
  std::vector<CommitContract> commits;
  // The size of the whole range, which one answer may hold only part of, and the range's
  // page on the host. Optional: older hosts leave them out.
  std::optional<std::uint64_t> total_commits{};
  std::optional<std::string> html_url{};
  // How the compared head stands to its base ("ahead", "behind", "diverged", "identical")
  // and how many commits of the base it lacks.
  std::optional<std::string> status{};
  std::optional<std::uint64_t> behind_by{};

  friend bool operator==(const CommitsContract&, const CommitsContract&) = default;
};

}  // namespace verdrift::client::github
