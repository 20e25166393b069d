#include "services/commit_diff/commit_diff_service.hpp"

#include <utility>
#include <vector>

#include "net/request_queue.hpp"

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
  run_all(std::span(&service, 1), [&result](std::size_t, CommitDiffResult<CommitDiff>&& done) {
    result = std::move(done);
  });
  return result;
}

void CommitDiffService::run_all(std::span<const services::Service> services,
                                const OnResult& on_result, const runtime::StopToken& stop) const {
  net::RequestQueue queue;
  std::vector<std::unique_ptr<CommitDiffRetrieval>> retrievals;
  retrievals.reserve(services.size());
  for (std::size_t index = 0; index < services.size(); ++index) {
    retrievals.push_back(std::make_unique<CommitDiffRetrieval>(
        clients_, services[index], queue,
        [&on_result, index](CommitDiffResult<CommitDiff>&& result) {
          on_result(index, std::move(result));
        }));
    retrievals.back()->start();
  }
  http_->run_queue(queue, kMaxRequestsPerHost, stop);
}

}  // namespace verdrift::services::commit_diff
