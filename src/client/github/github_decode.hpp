#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "client/github/github_contracts.hpp"

namespace verdrift::client::github {

// Pure decoders of GitHub answer bodies. The error is the decoding error text.
template <typename T>
using Decoded = tl::expected<T, std::string>;

Decoded<std::vector<OrganizationContract>> decode_organizations(std::string_view body);
Decoded<std::vector<ProjectContract>> decode_projects(std::string_view body);
Decoded<ProjectContract> decode_project(std::string_view body);
Decoded<BranchContract> decode_branch(std::string_view body);
Decoded<CommitsContract> decode_commits(std::string_view body);
// One commit asked by its id; its file list is skipped.
Decoded<CommitDetailsContract> decode_commit_details(std::string_view body);

}  // namespace verdrift::client::github
