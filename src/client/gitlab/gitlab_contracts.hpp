#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verdrift::client::gitlab {

// Records decoded from GitLab's REST API (version 4). Only the keys below are read; every
// one is required except those held in an optional, and `parent_ids`.

struct GroupContract {
  std::uint64_t id = 0;
  std::string name;
  std::optional<std::string> full_path;

  friend bool operator==(const GroupContract&, const GroupContract&) = default;
};

struct ProjectContract {
  std::uint64_t id = 0;
  std::string name;
  // Null for an empty repository.
  std::optional<std::string> default_branch;
  // The project's page on the host; absent or null on some hosts.
  std::optional<std::string> web_url{};

  friend bool operator==(const ProjectContract&, const ProjectContract&) = default;
};

struct CommitContract {
  std::string id;  // full commit hash
  std::string title;
  std::string author_name;
  std::string short_id;
  // Null or left out by some hosts: no parents then.
  std::vector<std::string> parent_ids;

  friend bool operator==(const CommitContract&, const CommitContract&) = default;
};

// One commit asked by its id, with what a commit list leaves out. The message falls back to
// the title and the author to nothing when the host sends null; dates and the page may be
// absent.
struct CommitDetailsContract {
  std::string id;
  std::string message;
  std::string author_name;
  std::optional<std::string> authored_date{};
  std::optional<std::string> web_url{};

  friend bool operator==(const CommitDetailsContract&, const CommitDetailsContract&) = default;
};

struct BranchContract {
  CommitContract commit;

  friend bool operator==(const BranchContract&, const BranchContract&) = default;
};

struct CommitsContract {
  std::vector<CommitContract> commits;
  // The host listed more than kMaxCompareCommits: `commits` holds the first that many, and
  // how many there were is not known (the rest of the answer was not read).
  bool cut = false;

  friend bool operator==(const CommitsContract&, const CommitsContract&) = default;
};

}  // namespace verdrift::client::gitlab
