/*
 * Drives comparisons to their end on the calling thread. A batch gives every service its own
 * retrieval object, lets each put its first requests on one shared queue, and then runs that
 * queue, during which the callbacks add further requests and report results. A single comparison
 * is a batch of one, while the details of one commit bypass the queue with a direct request.
 */
#include "services/commit_diff/commit_diff_service.hpp"

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "net/request_queue.hpp"
#include "services/commit_diff/pipeline_retrieval.hpp"

namespace verdrift::services::commit_diff {

CommitDiffService::CommitDiffService(
    std::shared_ptr<const net::HttpClient> http,
    std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client,
    std::shared_ptr<const client::github::GithubClient> github_client,
    std::shared_ptr<const client::service_deployed_version::ServiceDeployedVersionClient>
        service_deployed_version_client)
    : http_(std::move(http)),
      clients_{std::move(gitlab_client), std::move(github_client),
               std::move(service_deployed_version_client)} {}

CommitDiffResult<CommitDiff> CommitDiffService::run(services::Service service) const {
  CommitDiffResult<CommitDiff> result;
  // The span covers just this service, so the index can be ignored. Capturing the local result is
  // sound because the call returns only after the queue has run.
  run_all(std::span(&service, 1), [&result](std::size_t, CommitDiffResult<CommitDiff>&& done) {
    result = std::move(done);
  });
  return result;
}

void CommitDiffService::run_all(std::span<const services::Service> services,
                                const OnResult& on_result, const runtime::StopToken& stop) const {
  net::RequestQueue queue;
  // Queue callbacks hold the address of their retrieval, so each object lives on the heap and
  // stays put when a vector grows. Both vectors must last until the queue has run.
  std::vector<std::unique_ptr<CommitDiffRetrieval>> retrievals;
  std::vector<std::unique_ptr<PipelineRetrieval>> pipelines;
  retrievals.reserve(services.size());
  for (std::size_t index = 0; index < services.size(); ++index) {
    // The index is copied because the loop changes it. It ties a result to its service, since
    // results come in order of completion, not of input.
    auto report = [&on_result, index](CommitDiffResult<CommitDiff>&& result) {
      on_result(index, std::move(result));
    };
    // A service that lists environments is compared step by step along its pipeline; an empty list
    // means plain QA and Production.
    if (!services[index].environments.empty()) {
      pipelines.push_back(
          std::make_unique<PipelineRetrieval>(clients_, services[index], queue, std::move(report)));
      pipelines.back()->start();
      continue;
    }
    retrievals.push_back(
        std::make_unique<CommitDiffRetrieval>(clients_, services[index], queue, std::move(report)));
    retrievals.back()->start();
  }
  http_->run_queue(queue, kMaxRequestsPerHost, stop);
}

CommitDiffResult<CommitDetails> CommitDiffService::commit_details(
    const services::Service& service, std::string_view commit_id) const {
  // The return type is spelled out because the branches return errors and details of different
  // types, which all convert to it.
  return std::visit(
      [&](const auto& repository) -> CommitDiffResult<CommitDetails> {
        using Repository = std::decay_t<decltype(repository)>;
        if constexpr (std::is_same_v<Repository, services::GitlabRepository>) {
          auto request = clients_.gitlab->commit_request(
              repository.repository_url, std::to_string(repository.project_id), commit_id);
          // A request that cannot be built fails here, before anything is sent.
          if (!request) return tl::unexpected(CommitDiffError::gitlab(request.error()));
          auto commit = client::gitlab::GitlabClient::read_commit_details(http_->get(*request));
          if (!commit) return tl::unexpected(CommitDiffError::gitlab(commit.error()));
          return adapt_from_gitlab_commit_details(std::move(*commit));
        } else {
          auto request = clients_.github->commit_request(
              repository.repository_url, repository.owner, repository.project_name, commit_id);
          if (!request) return tl::unexpected(CommitDiffError::github(request.error()));
          auto commit = client::github::GithubClient::read_commit_details(http_->get(*request));
          if (!commit) return tl::unexpected(CommitDiffError::github(commit.error()));
          return adapt_from_github_commit_details(std::move(*commit), repository);
        }
      },
      service.repository);
}

}  // namespace verdrift::services::commit_diff
