#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

#include "app/mailbox.hpp"
#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/common/retrieved_at.hpp"
#include "runtime/joining_thread.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/commit_diff/qa_is_newest.hpp"
#include "services/service.hpp"

namespace verdrift::app::overview_screen {

enum class OverviewOrder { List, PendingFirst, LaggingFirst };

// One row of the release overview answered. `run` tells answers of an earlier run (before
// the rows were retrieved again) from current ones.
struct OverviewResultRetrieved {
  std::uint64_t run = 0;
  services::Service service;
  tl::expected<services::commit_diff::CommitDiff, services::commit_diff::CommitDiffError> result;
};

// One service of the release overview with its answer, absent while it is awaited.
struct OverviewRow {
  using Result =
      tl::expected<services::commit_diff::CommitDiff, services::commit_diff::CommitDiffError>;

  services::Service service;
  std::optional<Result> result;
  // When the answer came.
  common::WallClock::time_point retrieved_at{};

  [[nodiscard]] const services::commit_diff::CommitDiff* diff() const {
    return result && result->has_value() ? &**result : nullptr;
  }
  // QA (of a pipeline: its earliest environment) does not run the default branch's last commit.
  [[nodiscard]] bool behind_main() const {
    const auto* done = diff();
    return done != nullptr && !services::commit_diff::qa_is_newest(*done);
  }
};

// Every listed service compared at once, in the background, over one request loop per
// opening (so the task pool stays free for the main window). Answers are held, also while
// the overview is closed, until the rows are retrieved again; services are matched to held
// answers with `services::equals`. Lives on the main loop's thread; the answers come back to
// it through its own mailbox.
class ReleaseOverview {
 public:
  // Told of every answer once it is held (the main window marks its list with them).
  using Answered = std::function<void(const services::Service&, const OverviewRow::Result&)>;

  ReleaseOverview(std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
                  AsyncTaskEventSender sender, std::function<common::WallClock::time_point()> now,
                  Answered answered = {});
  ReleaseOverview(ReleaseOverview&&) = delete;
  ReleaseOverview& operator=(ReleaseOverview&&) = delete;
  ReleaseOverview(const ReleaseOverview&) = delete;
  ReleaseOverview& operator=(const ReleaseOverview&) = delete;
  // Stops the retrievals still running and waits for their threads.
  ~ReleaseOverview();

  // Shows `services` as rows, in this order, and retrieves those without a held answer.
  void open(const std::vector<services::Service>& services);

  // Drops every held answer and retrieves every row again.
  void retrieve_again();
  // An answer from the background; one from before the last retrieve_again is dropped.
  void result_retrieved(OverviewResultRetrieved retrieved);

  // Up/Down wrap around, Home/End jump; a page move stops at the first or last row.
  void move_selection(common::CursorMove move);
  void move_page(bool down, std::size_t page);
  void cycle_order();

  [[nodiscard]] std::size_t row_count() const { return display_.size(); }
  // Rows in display order.
  [[nodiscard]] const OverviewRow& row(std::size_t position) const {
    return held_[display_[position]];
  }
  [[nodiscard]] std::size_t selected() const { return selected_; }
  [[nodiscard]] OverviewOrder order() const { return order_; }
  [[nodiscard]] std::size_t awaited() const;
  // The fewest requests each host that reports its limit said it has left.
  [[nodiscard]] std::vector<net::RateLimits::Remaining> requests_left() const {
    return commit_diff_->rate_limits().remaining();
  }

 private:
  void start_run_(std::vector<services::Service> services);
  void stop_runs_();
  // The held_ index of the highlighted row.
  std::optional<std::size_t> highlighted_() const;
  // Sorts the rows; the highlight follows `highlighted` (the first row without one).
  void reorder_(std::optional<std::size_t> highlighted);

  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_;
  Mailbox mailbox_;
  std::function<common::WallClock::time_point()> now_;
  Answered answered_;
  // Every service asked for since the last retrieve_again, with its answer.
  std::vector<OverviewRow> held_;
  // Indices into held_: the rows in list order, and in display order.
  std::vector<std::size_t> listed_;
  std::vector<std::size_t> display_;
  std::size_t selected_ = 0;
  OverviewOrder order_ = OverviewOrder::List;
  std::uint64_t run_ = 0;
  std::vector<runtime::JoiningThread> runs_;
};

}  // namespace verdrift::app::overview_screen
