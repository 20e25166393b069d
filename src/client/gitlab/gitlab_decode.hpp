#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "client/gitlab/gitlab_contracts.hpp"

namespace verdrift::client::gitlab {

// Pure decoders of GitLab answer bodies. The error is the decoding error text.
template <typename T>
using Decoded = tl::expected<T, std::string>;

Decoded<std::vector<GroupContract>> decode_groups(std::string_view body);
Decoded<std::vector<ProjectContract>> decode_projects(std::string_view body);
Decoded<ProjectContract> decode_project(std::string_view body);
Decoded<BranchContract> decode_branch(std::string_view body);
Decoded<CommitsContract> decode_commits(std::string_view body);
// One commit object of a comparison's list.
Decoded<CommitContract> decode_commit(std::string_view body);
// One commit asked by its id.
Decoded<CommitDetailsContract> decode_commit_details(std::string_view body);

}  // namespace verdrift::client::gitlab
