#pragma once

#include <cstdint>
#include <string>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_error.hpp"
#include "services/discovery_service/discovery_error.hpp"
#include "services/discovery_service/discovery_records.hpp"
#include "services/service.hpp"

namespace verdrift::app {

// A comparison finished, with its difference or the reason it failed.
struct CommitDiffResultRetrieved {
  tl::expected<services::commit_diff::CommitDiff, services::commit_diff::CommitDiffError> result;
};

// One row of the release overview answered. `run` tells answers of an earlier run (before
// the rows were retrieved again) from current ones.
struct OverviewResultRetrieved {
  std::uint64_t run = 0;
  services::Service service;
  tl::expected<services::commit_diff::CommitDiff, services::commit_diff::CommitDiffError> result;
};

// The browser was asked to open a page: nothing, or why it failed.
struct BrowserOpened {
  tl::expected<void, std::string> result;
};

// The discovery wizard's three background tasks finished: the groups of a host, the
// services of the chosen groups, and the save of the chosen services.
struct DiscoveryGroupsLoaded {
  tl::expected<std::vector<services::discovery_service::Group>,
               services::discovery_service::DiscoveryError>
      result;
};
struct DiscoveryServicesLoaded {
  tl::expected<std::vector<services::discovery_service::DiscoveredService>,
               services::discovery_service::DiscoveryError>
      result;
};
struct DiscoverySinkCompleted {
  tl::expected<void, services::discovery_service::DiscoveryError> result;
};

// Follow-up steps a screen posts to itself so they run on a later turn of the main loop.
struct ReturnToVerdriftMainAndRefresh {
  friend bool operator==(const ReturnToVerdriftMainAndRefresh&,
                         const ReturnToVerdriftMainAndRefresh&) = default;
};
struct ResetDiscoveryScreen {
  friend bool operator==(const ResetDiscoveryScreen&, const ResetDiscoveryScreen&) = default;
};

// The result of background work, handed to the application state by the main loop.
using AsyncTaskResult =
    std::variant<CommitDiffResultRetrieved, DiscoveryGroupsLoaded, DiscoveryServicesLoaded,
                 DiscoverySinkCompleted, ReturnToVerdriftMainAndRefresh, ResetDiscoveryScreen,
                 OverviewResultRetrieved, BrowserOpened>;

}  // namespace verdrift::app
