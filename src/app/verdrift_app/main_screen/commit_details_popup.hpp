#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/verdrift_app/common/retrieved_at.hpp"
#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/model/app_model.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "services/commit_diff/commit_details.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "services/commit_diff/commit_diff_retrieval.hpp"

namespace verdrift::app::main_screen {

// The host answered (or did not) for one commit's details.
struct CommitDetailsRetrieved {
  std::string commit_id;
  services::commit_diff::CommitDiffResult<services::commit_diff::CommitDetails> result;
};

// One commit of the git panel in a scrollable popup: its author, date and age, full id, web
// page and whole message, "Loading…" until the host answers, or why the host did not.
// y copies the full id, o opens the page, Esc closes; the arrows and page keys scroll.
class CommitDetailsPopup final : public Layer {
 public:
  // What y and o hand on: the text to copy, the page to open.
  struct Requests {
    std::function<void(const std::string& text)> copy;
    std::function<void(const std::string& url)> open_page;
  };

  CommitDetailsPopup(model::AppModel& model, states::TerminalSizeQuery terminal_size,
                     std::function<common::WallClock::time_point()> now, Requests requests);

  // Shows `item` at once over the main window, waiting for its details.
  void open(services::commit_diff::CommitDiffItem item);
  // Taken only while the popup waits for that commit; a late answer for another is dropped.
  void details_retrieved(CommitDetailsRetrieved retrieved);
  // Shows `why` in place of details that cannot be asked for.
  void cannot_ask(std::string why);
  // An age ("3 min ago") is on screen.
  [[nodiscard]] bool shows_age() const override;
  [[nodiscard]] std::uint16_t scroll_offset() const { return scroll_offset_; }

  [[nodiscard]] bool shown() const override;
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  struct Loading {};
  struct Failed {
    std::string message;
    std::optional<std::string> reason;
  };
  using Content = std::variant<Loading, services::commit_diff::CommitDetails, Failed>;
  // How far the content scrolls in a terminal of `size`.
  struct ScrollLimit {
    tui::Size size;
    std::uint16_t max_offset;
  };

  [[nodiscard]] std::vector<tui::Line> lines_() const;
  [[nodiscard]] std::string page_() const;
  void scroll_(const Action& action);

  model::AppModel* model_;
  states::TerminalSizeQuery terminal_size_;
  std::function<common::WallClock::time_point()> now_;
  Requests requests_;
  std::optional<services::commit_diff::CommitDiffItem> item_;
  Content content_;
  // The message as shown, laid out once when it arrives.
  std::vector<tui::Line> message_;
  std::uint16_t scroll_offset_ = 0;
  std::optional<ScrollLimit> scroll_limit_;
};

}  // namespace verdrift::app::main_screen
