/*
 * Keeps the rows of the release overview: which services are listed, which still wait for an
 * answer, their order and the highlighted one. asked_ holds the services, while listed_ and
 * display_ hold indices into it, so replacing asked_ means renumbering both. open() and
 * retrieve_again() start background runs; each result comes back through the mailbox to
 * result_retrieved(), which records it in the store of answers and sorts the rows anew unless they
 * are in list order.
 */
#include "app/verdrift_app/model/release_overview.hpp"

#include <algorithm>
#include <utility>

#include "app/verdrift_app/common/cursor.hpp"

namespace verdrift::app::model {

namespace {

// Answered rows by pending commits, most first; awaited and failed rows after them.
bool more_pending(const OverviewRow& a, const OverviewRow& b) {
  const auto* left = a.diff();
  const auto* right = b.diff();
  // Two rows without a diff compare as equal, so the stable sort leaves them in list order.
  if (left == nullptr || right == nullptr) return left != nullptr && right == nullptr;
  return left->items.size() > right->items.size();
}

}  // namespace

ReleaseOverview::ReleaseOverview(
    std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff,
    AsyncTaskEventSender sender, Answers& answers,
    std::function<common::WallClock::time_point()> now)
    : commit_diff_(std::move(commit_diff)),
      mailbox_(std::move(sender)),
      answers_(&answers),
      now_(std::move(now)) {}

ReleaseOverview::~ReleaseOverview() { stop_runs_(); }

// Earlier entries of asked_ stay in place, so their indices remain valid. With A and B asked
// before, opening B and C sets listed_ to 1, 2 and retrieves C alone. A service given twice is
// retrieved once.
void ReleaseOverview::open(const std::vector<services::Service>& services) {
  listed_.clear();
  std::vector<services::Service> to_retrieve;
  for (const auto& service : services) {
    const auto asked = std::find_if(asked_.begin(), asked_.end(), [&](const Asked& earlier) {
      return services::equals(earlier.service, service);
    });
    if (asked != asked_.end()) {
      listed_.push_back(static_cast<std::size_t>(asked - asked_.begin()));
      continue;
    }
    listed_.push_back(asked_.size());
    asked_.push_back(Asked{service});
    to_retrieve.push_back(service);
  }
  reorder_(std::nullopt);
  if (!to_retrieve.empty()) start_run_(std::move(to_retrieve));
}

void ReleaseOverview::retrieve_again() {
  stop_runs_();
  // Results of the stopped runs may still wait in the mailbox; the new number makes
  // result_retrieved() drop them.
  ++run_;
  std::vector<services::Service> services;
  services.reserve(listed_.size());
  std::vector<Asked> asked;
  asked.reserve(listed_.size());
  std::optional<std::size_t> highlighted;
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    // display_ still holds the old indices, so this comes before listed_[i] is renumbered. With
    // listed_ at 2, 0 and entry 0 highlighted, the highlight becomes 1.
    if (selected_ < display_.size() && display_[selected_] == listed_[i]) highlighted = i;
    services.push_back(asked_[listed_[i]].service);
    asked.push_back(Asked{services.back()});
    listed_[i] = i;
  }
  asked_ = std::move(asked);
  reorder_(highlighted);
  if (!services.empty()) start_run_(std::move(services));
}

void ReleaseOverview::result_retrieved(OverviewResultRetrieved retrieved) {
  if (retrieved.run != run_) return;
  for (auto& asked : asked_) {
    if (asked.awaited && services::equals(asked.service, retrieved.service)) {
      asked.awaited = false;
      answers_->record(asked.service, std::move(retrieved.result), now_());
      break;
    }
  }
  if (order_ != OverviewOrder::List) reorder_(highlighted_());
}

void ReleaseOverview::move_selection(common::CursorMove move) {
  selected_ = common::moved_cursor(selected_, display_.size(), move);
}

void ReleaseOverview::move_page(bool down, std::size_t page) {
  if (display_.empty()) return;
  page = std::max<std::size_t>(page, 1);
  // Clamped both ways, as the index is unsigned: of 10 rows, a page of 5 from row 7 gives 9 or 2,
  // and up from 3 gives 0.
  selected_ = down ? std::min(selected_ + page, display_.size() - 1)
                   : selected_ - std::min(selected_, page);
}

void ReleaseOverview::cycle_order() {
  order_ = order_ == OverviewOrder::List           ? OverviewOrder::PendingFirst
           : order_ == OverviewOrder::PendingFirst ? OverviewOrder::LaggingFirst
                                                   : OverviewOrder::List;
  reorder_(highlighted_());
}

std::size_t ReleaseOverview::awaited() const {
  return static_cast<std::size_t>(std::count_if(listed_.begin(), listed_.end(),
                                                [&](std::size_t i) { return asked_[i].awaited; }));
}

OverviewRow ReleaseOverview::row_of_(std::size_t asked) const {
  const Asked& row = asked_[asked];
  // While awaited, the row hides an answer the store may hold from before. It refers to the
  // service inside asked_, so it must not outlive a change to that vector.
  return OverviewRow{row.service, row.awaited ? nullptr : answers_->find(row.service)};
}

void ReleaseOverview::start_run_(std::vector<services::Service> services) {
  runs_.emplace_back([commit_diff = commit_diff_, run = run_, services = std::move(services),
                      deliver = mailbox_.sender<OverviewResultRetrieved>(
                          [this](OverviewResultRetrieved r) { result_retrieved(std::move(r)); })](
                         const runtime::StopToken& stop) {
    commit_diff->run_all(
        services,
        [&](std::size_t index,
            services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff>&& result) {
          deliver(OverviewResultRetrieved{run, services[index], std::move(result)});
        },
        stop);
  });
}

void ReleaseOverview::stop_runs_() {
  // All are asked to stop before the first join, so the waits overlap.
  for (auto& run : runs_) run.request_stop();
  runs_.clear();  // joins: a stopped run ends its requests at once
}

std::optional<std::size_t> ReleaseOverview::highlighted_() const {
  return selected_ < display_.size() ? std::optional(display_[selected_]) : std::nullopt;
}

void ReleaseOverview::reorder_(std::optional<std::size_t> highlighted) {
  // Starting from list order each time makes ties fall back to it, whatever order was shown
  // before.
  display_ = listed_;
  const auto by_row = [this](auto compare) {
    return
        [this, compare](std::size_t a, std::size_t b) { return compare(row_of_(a), row_of_(b)); };
  };
  if (order_ == OverviewOrder::PendingFirst) {
    std::stable_sort(display_.begin(), display_.end(), by_row(more_pending));
  } else if (order_ == OverviewOrder::LaggingFirst) {
    std::stable_partition(display_.begin(), display_.end(),
                          [this](std::size_t i) { return row_of_(i).behind_main(); });
  }
  selected_ = 0;
  if (highlighted) {
    const auto found = std::find(display_.begin(), display_.end(), *highlighted);
    if (found != display_.end()) selected_ = static_cast<std::size_t>(found - display_.begin());
  }
}

}  // namespace verdrift::app::model
