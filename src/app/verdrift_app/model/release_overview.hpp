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
#include "app/verdrift_app/model/answers.hpp"
#include "runtime/joining_thread.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/commit_diff/qa_is_newest.hpp"
#include "services/service.hpp"

namespace verdrift::app::model {

enum class OverviewOrder { List, PendingFirst, LaggingFirst };

// One row of the release overview answered. `run` tells answers of an earlier run (before
// the rows were retrieved again) from current ones.
struct OverviewResultRetrieved {
  std::uint64_t run = 0;
  services::Service service;
  services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result;
};

// One service of the release overview with its answer, none while it is awaited.
struct OverviewRow {
  const services::Service& service;
  const Answer* answer;

  [[nodiscard]] const services::commit_diff::CommitDiff* diff() const {
    return answer != nullptr ? answer->diff() : nullptr;
  }
  // QA (of a pipeline: its earliest environment) does not run the default branch's last commit.
  [[nodiscard]] bool behind_main() const {
    const auto* done = diff();
    return done != nullptr && !services::commit_diff::qa_is_newest(*done);
  }
};

// Every listed service compared at once, in the background, over one request loop per
// opening (so the task pool stays free for the main window). Its answers go into the one
// store of answers; a service it asked for is not asked again on the next opening, also
// after the overview was closed, until the rows are retrieved again. Services are matched
// with `services::equals`. Lives on the main loop's thread; the answers come back to it
// through its own mailbox.
class ReleaseOverview {
 public:
  ReleaseOverview(std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
                  AsyncTaskEventSender sender, Answers& answers,
                  std::function<common::WallClock::time_point()> now);
  ReleaseOverview(ReleaseOverview&&) = delete;
  ReleaseOverview& operator=(ReleaseOverview&&) = delete;
  ReleaseOverview(const ReleaseOverview&) = delete;
  ReleaseOverview& operator=(const ReleaseOverview&) = delete;
  // Stops the retrievals still running and waits for their threads.
  ~ReleaseOverview();

  // Shows `services` as rows, in this order, and retrieves those it has not asked for yet.
  void open(const std::vector<services::Service>& services);

  // Retrieves every row again; each waits for its new answer.
  void retrieve_again();
  // An answer from the background; one from before the last retrieve_again is dropped.
  void result_retrieved(OverviewResultRetrieved retrieved);

  // Up/Down wrap around, Home/End jump; a page move stops at the first or last row.
  void move_selection(common::CursorMove move);
  void move_page(bool down, std::size_t page);
  void cycle_order();

  [[nodiscard]] std::size_t row_count() const { return display_.size(); }
  // Rows in display order.
  [[nodiscard]] OverviewRow row(std::size_t position) const { return row_of_(display_[position]); }
  [[nodiscard]] std::size_t selected() const { return selected_; }
  [[nodiscard]] OverviewOrder order() const { return order_; }
  [[nodiscard]] std::size_t awaited() const;
  // The fewest requests each host that reports its limit said it has left.
  [[nodiscard]] std::vector<net::RateLimits::Remaining> requests_left() const {
    return commit_diff_->rate_limits().remaining();
  }

 private:
  // A service asked for since the last retrieve_again, and whether its answer is awaited.
  struct Asked {
    services::Service service;
    bool awaited = true;
  };

  [[nodiscard]] OverviewRow row_of_(std::size_t asked) const;
  void start_run_(std::vector<services::Service> services);
  void stop_runs_();
  // The asked_ index of the highlighted row.
  std::optional<std::size_t> highlighted_() const;
  // Sorts the rows; the highlight follows `highlighted` (the first row without one).
  void reorder_(std::optional<std::size_t> highlighted);

  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_;
  Mailbox mailbox_;
  Answers* answers_;
  std::function<common::WallClock::time_point()> now_;
  std::vector<Asked> asked_;
  // Indices into asked_: the rows in list order, and in display order.
  std::vector<std::size_t> listed_;
  std::vector<std::size_t> display_;
  std::size_t selected_ = 0;
  OverviewOrder order_ = OverviewOrder::List;
  std::uint64_t run_ = 0;
  std::vector<runtime::JoiningThread> runs_;
};

}  // namespace verdrift::app::model
