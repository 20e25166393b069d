#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <tl/expected.hpp>

#include "net/http_client.hpp"
#include "net/rate_limits.hpp"
#include "runtime/stop_token.hpp"
#include "services/commit_diff/commit_details.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_retrieval.hpp"
#include "services/service.hpp"

namespace verdrift::services::commit_diff {

// Compares what QA and Production run for services. Holds only shared, immutable clients,
// so one instance serves any number of background tasks. Calls block the calling thread,
// which drives every request of the call itself.
class CommitDiffService {
 public:
  // Requests to one host at once; more would queue on the host's side anyway.
  static constexpr std::size_t kMaxRequestsPerHost = 32;

  using OnResult = std::function<void(std::size_t index, CommitDiffResult<CommitDiff>&& result)>;

  CommitDiffService(
      std::shared_ptr<const net::HttpClient> http,
      std::shared_ptr<const client::gitlab::GitlabClient> gitlab_client,
      std::shared_ptr<const client::github::GithubClient> github_client,
      std::shared_ptr<const client::service_deployed_version::ServiceDeployedVersionClient>
          service_deployed_version_client);

  // The versions, then the comparison, then the default branch; the first failure ends it.
  CommitDiffResult<CommitDiff> run(services::Service service) const;

  // Every service at once, each as `run` does it, over one loop of requests on this thread.
  // `on_result(index, result)` is called as each finishes, on this thread. A stop request
  // ends the requests still running, whose services then fail.
  void run_all(std::span<const services::Service> services, const OnResult& on_result,
               const runtime::StopToken& stop = {}) const;

  // One commit of `service`'s repository by its full id, in one request.
  CommitDiffResult<CommitDetails> commit_details(const services::Service& service,
                                                 std::string_view commit_id) const;

  // What the hosts asked so far have said about their request limits.
  [[nodiscard]] const net::RateLimits& rate_limits() const { return http_->rate_limits(); }

 private:
  std::shared_ptr<const net::HttpClient> http_;
  CommitDiffClients clients_;
};

}  // namespace verdrift::services::commit_diff
