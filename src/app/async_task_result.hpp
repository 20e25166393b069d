#pragma once

#include <variant>

#include <tl/expected.hpp>

#include "services/commit_diff_service/commit_diff.hpp"
#include "services/commit_diff_service/commit_diff_error.hpp"

namespace verdrift::app {

// A comparison finished, with its difference or the reason it failed.
struct CommitDiffResultRetrieved {
  tl::expected<services::commit_diff::CommitDiff, services::commit_diff::CommitDiffError> result;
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
    std::variant<CommitDiffResultRetrieved, ReturnToVerdriftMainAndRefresh, ResetDiscoveryScreen>;

}  // namespace verdrift::app
