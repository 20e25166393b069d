/*
 * Compares QA with Production for one service through blocking steps: the deployed versions, the
 * commits between them, then the last commit of the default branch. run puts the steps in order
 * and returns the first error it meets, so later requests are not made after a failure. The other
 * methods each do one step, choose the host by visiting the service's repository variant, and wrap
 * client errors as CommitDiffError. The object holds just its shared clients, and its methods are
 * const.
 */
#include "services/commit_diff_service/commit_diff_service.hpp"

#include <utility>
#include <variant>

#include "services/commit_diff_service/commit_adapter.hpp"
#include "services/commit_diff_service/commit_diff_item_builder.hpp"
#include "services/commit_diff_service/commit_filter.hpp"

namespace verdrift::services::commit_diff {

namespace {

// Merges several lambdas into one callable for std::visit. The using declaration brings all their
// call operators into one overload set, so the repository's type selects the lambda.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types cannot be written out.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

CommitDiffService::CommitDiffService(
    std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client,
    std::shared_ptr<const client::github::GithubClient> github_client,
    std::shared_ptr<const client::service_deployed_version::ServiceDeployedVersionClient>
        service_deployed_version_client)
    : gitlab_client_(std::move(gitlab_client)),
      github_client_(std::move(github_client)),
      service_deployed_version_client_(std::move(service_deployed_version_client)) {}

// The service is taken by value so that its name can be moved into the result; the steps before
// that still read it.
CommitDiffResult<CommitDiff> CommitDiffService::run(service::Service service) const {
  auto hashes = get_service_deployed_hashes(service);
  if (!hashes) return tl::unexpected(hashes.error());
  // Production goes first as the base and QA second. Both are plain strings, so swapping them
  // would compile and reverse the comparison.
  auto commits = get_commit_differences(service, hashes->prod, hashes->qa);
  if (!commits) return tl::unexpected(commits.error());
  // The commits are not needed afterwards, so they are moved through the filter and on to the item
  // builder.
  auto filtered = filter_commits_difference(std::move(*commits));
  auto default_branch_hash = get_default_branch_last_commit(service);
  if (!default_branch_hash) return tl::unexpected(default_branch_hash.error());
  return CommitDiff{std::move(service.name), std::move(hashes->qa), std::move(hashes->prod),
                    std::move(*default_branch_hash), build_commit_diff_items(std::move(filtered))};
}

CommitDiffResult<DeployedHashes> CommitDiffService::get_service_deployed_hashes(
    const service::Service& service) const {
  auto hashes =
      service_deployed_version_client_->get_version_hashes(service.qa_url, service.prod_url);
  // When both versions failed, QA's error is the one reported.
  if (!hashes.qa)
    return tl::unexpected(CommitDiffError::service_deployed_version(hashes.qa.error()));
  if (!hashes.production) {
    return tl::unexpected(CommitDiffError::service_deployed_version(hashes.production.error()));
  }
  return DeployedHashes{std::move(*hashes.qa), std::move(*hashes.production)};
}

CommitDiffResult<std::vector<Commit>> CommitDiffService::get_commit_differences(
    const service::Service& service, const std::string& prod_hash,
    const std::string& qa_hash) const {
  return std::visit(
      Overloaded{
          [&](const service::GitlabRepository& repo) -> CommitDiffResult<std::vector<Commit>> {
            auto compare = gitlab_client_->get_commit_differences(
                repo.repository_url, std::to_string(repo.project_id), prod_hash, qa_hash);
            if (!compare) return tl::unexpected(CommitDiffError::gitlab(compare.error()));
            return adapt_from_gitlab_commits_contract(*compare);
          },
          [&](const service::GithubRepository& repo) -> CommitDiffResult<std::vector<Commit>> {
            auto compare = github_client_->get_commit_differences(
                repo.repository_url, repo.owner, repo.project_name, prod_hash, qa_hash);
            if (!compare) return tl::unexpected(CommitDiffError::github(compare.error()));
            return adapt_from_github_commits_contract(*compare);
          }},
      service.repository);
}

CommitDiffResult<std::string> CommitDiffService::get_default_branch_last_commit(
    const service::Service& service) const {
  // std::visit needs the same return type from both lambdas, which holds since both helpers return
  // CommitDiffResult<std::string>.
  return std::visit(Overloaded{[&](const service::GitlabRepository& repo) {
                                 return get_gitlab_default_branch_last_commit(repo);
                               },
                               [&](const service::GithubRepository& repo) {
                                 return get_github_default_branch_last_commit(repo);
                               }},
                    service.repository);
}

CommitDiffResult<std::string> CommitDiffService::get_gitlab_default_branch_last_commit(
    const service::GitlabRepository& repository) const {
  const std::string project_id = std::to_string(repository.project_id);
  // The project has to be fetched first, because its answer names the default branch that the next
  // request asks for.
  auto project = gitlab_client_->get_project(repository.repository_url, project_id);
  if (!project) return tl::unexpected(CommitDiffError::gitlab(project.error()));
  auto commit = gitlab_client_->get_branch_last_commit(repository.repository_url, project_id,
                                                       project->default_branch);
  if (!commit) return tl::unexpected(CommitDiffError::gitlab(commit.error()));
  // A member of a local object is not moved implicitly on return, so without std::move the string
  // would be copied.
  return std::move(commit->short_id);
}

CommitDiffResult<std::string> CommitDiffService::get_github_default_branch_last_commit(
    const service::GithubRepository& repository) const {
  // The same two requests as for GitLab, with the repository addressed by owner and name instead
  // of a numeric id.
  auto project = github_client_->get_project(repository.repository_url, repository.owner,
                                             repository.project_name);
  if (!project) return tl::unexpected(CommitDiffError::github(project.error()));
  auto commit =
      github_client_->get_branch_last_commit(repository.repository_url, repository.owner,
                                             repository.project_name, project->default_branch);
  if (!commit) return tl::unexpected(CommitDiffError::github(commit.error()));
  // Shortened by the function that the commit adapter uses, so this id has the same form as the
  // short ids in the list.
  return github_short_id(commit->sha);
}

}  // namespace verdrift::services::commit_diff
