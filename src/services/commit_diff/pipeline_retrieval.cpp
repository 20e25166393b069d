/*
 * Runs the comparison of a service's neighbouring environments as a chain of callbacks on the
 * request queue. start asks for the versions; the last answer launches the comparisons and the
 * default branch lookup side by side. Each answer stores its part in the object and then calls
 * finish_when_complete, which builds the result once no step is pending and the branch head is
 * there. An error goes through fail, which sets failed_ so that later answers are dropped. The
 * callbacks capture this, so the object has to stay in place until they have run.
 */
#include "services/commit_diff/pipeline_retrieval.hpp"

#include <utility>
#include <variant>

#include "platform/browser.hpp"
#include "services/commit_diff/commit_adapter.hpp"
#include "services/commit_diff/commit_diff_item_builder.hpp"
#include "services/commit_diff/commit_filter.hpp"
#include "services/commit_diff/default_branch_chain.hpp"

namespace verdrift::services::commit_diff {

namespace {

using client::service_deployed_version::ServiceDeployedVersionClient;

// Swapping with a temporary frees the buffer at once, whereas clear() may keep its capacity. A
// failed answer has no body to free.
void release_body(net::HttpResult& answer) {
  if (answer) std::string().swap(answer->body);
}

}  // namespace

// The service needs at least two environments: the step count is an unsigned size minus one, and
// the result is built from the last step and the last two environments. The sizes are read from
// service_, because the parameter has been moved from by then. The clients and the queue are held
// by reference and must outlive this object.
PipelineRetrieval::PipelineRetrieval(const CommitDiffClients& clients, services::Service service,
                                     net::RequestQueue& queue, OnResult on_result)
    : clients_(clients),
      service_(std::move(service)),
      queue_(queue),
      on_result_(std::move(on_result)),
      versions_(service_.environments.size()),
      steps_(service_.environments.size() - 1) {}

void PipelineRetrieval::follow_up(net::HttpRequest request, net::RequestQueue::OnDone on_done) {
  queue_.submit(std::move(request), std::move(on_done), net::RequestQueue::Priority::FollowUp);
}

void PipelineRetrieval::start() {
  // The full count is set before the first request goes out, so an answer cannot bring it to zero
  // too early.
  versions_pending_ = service_.environments.size();
  for (std::size_t i = 0; i < service_.environments.size(); ++i) {
    // Answers may come in any order; the captured index puts each into its environment's slot.
    queue_.submit(ServiceDeployedVersionClient::version_request(service_.environments[i].url),
                  [this, i](net::HttpResult&& answer) {
                    versions_[i] = ServiceDeployedVersionClient::read_version(
                        std::move(answer), service_.environments[i].name);
                    version_answered();
                  });
  }
}

// Every version is read even when one fails; the earliest environment's failure is reported.
void PipelineRetrieval::version_answered() {
  if (--versions_pending_ > 0) return;
  for (const auto& version : versions_) {
    // The slot itself is filled by now, since each callback stores its version before counting
    // down; this tests whether the version was read.
    if (!*version) return fail(CommitDiffError::service_deployed_version(version->error()));
  }
  std::visit(
      [this](const auto& repository) {
        using Repository = std::decay_t<decltype(repository)>;
        for (std::size_t step = 0; step < steps_.size(); ++step) {
          // An earlier step may have failed while building its request, in which case no more are
          // queued.
          if (failed_) return;
          // Equal versions need no request: the step keeps its empty commit list and zero count,
          // and is not counted as pending.
          if (from_version(step) == to_version(step)) continue;
          if constexpr (std::is_same_v<Repository, services::GitlabRepository>) {
            compare_gitlab(repository, step);
          } else {
            compare_github(repository, step);
          }
        }
      },
      service_.repository);
  if (!failed_) default_branch();
}

// Both directions at once: what `from` has for `to`, and what `to` runs that `from` lacks.
void PipelineRetrieval::compare_gitlab(const services::GitlabRepository& repository,
                                       std::size_t step) {
  const std::string project_id = std::to_string(repository.project_id);
  // The base comes first, so this asks for the commits that lead from the later environment's
  // version to the earlier one's. Both requests are built before either is queued, so a build
  // error leaves neither of them in flight.
  auto forward = clients_.gitlab->compare_request(repository.repository_url, project_id,
                                                  to_version(step), from_version(step));
  if (!forward) return fail(CommitDiffError::gitlab(forward.error()));
  auto reverse = clients_.gitlab->compare_request(repository.repository_url, project_id,
                                                  from_version(step), to_version(step));
  if (!reverse) return fail(CommitDiffError::gitlab(reverse.error()));
  // This counts answers, while steps_pending_ counts steps, so the pair of requests adds 2 here
  // and 1 there.
  steps_[step].pending = 2;
  steps_pending_ += 1;
  follow_up(std::move(forward->request), [this, step, reader = std::move(forward->reader)](
                                             net::HttpResult&& answer) {
    // The result has already been delivered as a failure, so a late answer must not touch it.
    if (failed_) return;
    auto compare = reader->read(answer);
    if (!compare) return fail(CommitDiffError::gitlab(compare.error()));
    if (compare->cut) {
      // The size has to be read before the commits are handed over below. No total is known here,
      // only how many were read.
      steps_[step].incomplete_range = IncompleteRange{compare->commits.size(), std::nullopt};
    }
    steps_[step].commits = adapt_from_gitlab_commits_contract(std::move(*compare));
    step_answered(step);
  });
  follow_up(std::move(reverse->request),
            [this, step, reader = std::move(reverse->reader)](net::HttpResult&& answer) {
              if (failed_) return;
              auto compare = reader->read(answer);
              if (!compare) return fail(CommitDiffError::gitlab(compare.error()));
              // Of the reverse comparison just the number of commits is used.
              steps_[step].to_ahead_by = compare->commits.size();
              step_answered(step);
            });
}

void PipelineRetrieval::compare_github(const services::GithubRepository& repository,
                                       std::size_t step) {
  auto request = clients_.github->compare_request(repository.repository_url, repository.owner,
                                                  repository.project_name, to_version(step),
                                                  from_version(step));
  if (!request) return fail(CommitDiffError::github(request.error()));
  // The range lives in the step because it gathers pages over several answers.
  steps_[step].github_range.emplace(std::move(*request));
  steps_[step].pending = 1;
  steps_pending_ += 1;
  next_github_page(step);
}

void PipelineRetrieval::next_github_page(std::size_t step) {
  // next() must hold a request here: this runs right after the range is created, or after the
  // check below found a further page. Pages of one step are therefore fetched one after another.
  follow_up(*steps_[step].github_range->next(), [this, step](net::HttpResult&& answer) {
    if (failed_) return;
    Step& state = steps_[step];
    auto taken = state.github_range->take(answer);
    // The page has been taken in, so its body is freed before the next one is requested.
    release_body(answer);
    if (!taken) return fail(CommitDiffError::github(taken.error()));
    if (state.github_range->next()) return next_github_page(step);
    // Whether the range was cut is asked before its result is taken out and the range is reset.
    const bool cut = state.github_range->cut();
    auto range = state.github_range->take_result();
    state.github_range.reset();
    if (cut) state.incomplete_range = IncompleteRange{range.commits.size(), range.total_commits};
    // This needs the whole range, so it comes before the move into the adapter.
    state.to_ahead_by = github_production_ahead_by(range);
    if (range.html_url && platform::is_openable_url(*range.html_url)) {
      state.compare_url = *range.html_url;
    }
    state.commits = adapt_from_github_commits_contract(std::move(range));
    step_answered(step);
  });
}

// The project and its branch go beside the comparisons: both only need the versions.
void PipelineRetrieval::default_branch() {
  // The chain works through these callbacks, so it shares the queue priority and the failure state
  // of the comparisons. The branch head may arrive before or after the last step, hence its own
  // call to finish_when_complete.
  DefaultBranchChain{
      clients_,
      [this](net::HttpRequest request, net::RequestQueue::OnDone on_done) {
        follow_up(std::move(request), std::move(on_done));
      },
      [this](const std::optional<std::string>& web_url) { project_web_url_ = web_url; },
      [this](BranchHead head) {
        branch_ = std::move(head);
        finish_when_complete();
      },
      [this](CommitDiffError error) { fail(std::move(error)); },
      [this] { return failed_; }}
      .start(service_.repository);
}

void PipelineRetrieval::step_answered(std::size_t step) {
  // A GitLab step goes from 2 to 1 on its first answer and is done on the second.
  if (--steps_[step].pending == 0) --steps_pending_;
  finish_when_complete();
}

void PipelineRetrieval::finish_when_complete() {
  if (failed_ || steps_pending_ > 0 || !branch_) return;
  std::vector<EnvironmentVersion> environments;
  environments.reserve(versions_.size());
  for (std::size_t i = 0; i < versions_.size(); ++i) {
    // The versions are moved out, so from_version and to_version must not be used after this loop.
    environments.push_back({service_.environments[i].name, std::move(*versions_[i].value())});
  }
  std::vector<StepDiff> steps;
  steps.reserve(steps_.size());
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    Step& state = steps_[i];
    // Fills in a page where the comparison left none, which includes steps skipped for equal
    // versions.
    if (project_web_url_ && state.compare_url.empty()) {
      state.compare_url =
          gitlab_compare_page(*project_web_url_, environments[i + 1].commit, environments[i].commit)
              .value_or("");
    }
    steps.push_back({environments[i].name, environments[i + 1].name,
                     build_commit_diff_items(filter_commits_difference(std::move(state.commits))),
                     std::move(state.compare_url), state.incomplete_range, state.to_ahead_by});
  }
  // The last step fills the diff's own fields and the others stay in steps. With four environments
  // there are three steps: two remain in the list, and the hashes come from environments 2 and 3.
  StepDiff last = std::move(steps.back());
  steps.pop_back();
  const std::size_t count = environments.size();
  // Braced initializers are evaluated left to right, so both commits are copied before
  // environments is moved.
  CommitDiff diff{service_.name,
                  environments[count - 2].commit,
                  environments[count - 1].commit,
                  std::move(branch_->short_id),
                  std::move(branch_->id),
                  std::move(last.items),
                  std::move(last.compare_url),
                  last.incomplete_range,
                  last.to_ahead_by,
                  std::move(environments),
                  std::move(steps)};
  on_result_(std::move(diff));
}

void PipelineRetrieval::fail(CommitDiffError error) {
  if (failed_) return;
  // Set before the callback runs, so anything it triggers already sees the failure.
  failed_ = true;
  on_result_(tl::unexpected(std::move(error)));
}

}  // namespace verdrift::services::commit_diff
