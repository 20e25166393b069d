#include "app/verdrift_app/notices.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/verdrift_app/common/error_popup.hpp"
#include "logging/excerpt.hpp"
#include "logging/log.hpp"

namespace verdrift::app {

namespace {

bool is_help_key(const Action& action) { return action.is_char(U'H') || action.is_char(U'h'); }

// Says where the text went: a copy through the clipboard tool is on the clipboard; one sent
// to the terminal as OSC 52 is only as good as the terminal's support for it.
common::PopupBox copied_box(const platform::CopyReceipt& receipt) {
  const bool tool = receipt.route == platform::CopyReceipt::Route::Tool;
  tui::Line title(tool ? "Copied to clipboard!" : "Sent to the terminal's clipboard (OSC 52)");
  std::vector<tui::Line> body;
  if (receipt.hint) body.emplace_back(" " + *receipt.hint + " ");
  // The box is as wide as its body: the key line is padded so that the title fits.
  std::string keys = " Press any key to continue ";
  if (keys.size() < title.width()) keys.append(title.width() - keys.size(), ' ');
  body.emplace_back(std::move(keys));
  return common::PopupBox(
      std::move(title), std::move(body),
      tui::Style{}.set_fg(tui::NamedColor::Cyan).set_bg(tui::NamedColor::Black));
}

// A box of plain lines, each padded with a space at either end, as wide as the widest.
common::PopupBox notes_box(std::string title, const std::vector<std::string>& notes) {
  std::vector<tui::Line> body;
  body.reserve(notes.size() + 2);
  for (const auto& note : notes) body.emplace_back(" " + logging::visible_line(note, 200) + " ");
  body.emplace_back("");
  body.emplace_back(" Press any key to continue ");
  return common::PopupBox(
      tui::Line(std::move(title)), std::move(body),
      tui::Style{}.set_fg(tui::NamedColor::Cyan).set_bg(tui::NamedColor::Black));
}

}  // namespace

Handled Notice::handle(const Action& action) {
  if (action == Action::Interrupt) return Handled::No;  // Ctrl-C still quits
  if (help_key_ == HelpKey::PassesUnder && is_help_key(action)) return Handled::No;
  auto on_copy = std::move(on_copy_);
  dismiss();
  if (on_copy && (action.is_char(U'y') || action.is_char(U'Y'))) on_copy();
  return Handled::Yes;
}

void Notice::draw(tui::Buffer& frame, const tui::Rect& /*body*/) const {
  if (box_) box_->render(frame.area(), frame);
}

common::PopupBox error_box(std::string title, std::string message,
                           std::optional<std::string> reason) {
  return common::draw_error_popup(
      common::ErrorPopup{std::move(title), std::move(message), std::move(reason)});
}

void show_save_report(const services::discovery_service::SaveReport& report, Notices& notices) {
  // A long list is cut: the notice has to fit the window.
  constexpr std::size_t kListed = 8;
  std::vector<std::string> notes;
  if (const auto& kept = report.receipt.previous_file) {
    notes.push_back("The services file was rewritten: " + kept->why + ".");
    notes.push_back("Its previous text is kept as " + kept->path);
  }
  if (!report.unsavable.empty()) {
    notes.push_back(std::to_string(report.unsavable.size()) +
                    " service(s) not saved, their URLs would be broken:");
    for (std::size_t i = 0; i < report.unsavable.size() && i < kListed; ++i) {
      notes.push_back("  " + report.unsavable[i].name + ": " + report.unsavable[i].reason);
    }
    if (report.unsavable.size() > kListed) {
      notes.push_back("  and " + std::to_string(report.unsavable.size() - kListed) + " more");
    }
  }
  if (!notes.empty()) notices.file_notice.show(notes_box("Saved", notes));
}

void show_copy_outcome(const CopyOutcome& outcome, Notices& notices) {
  if (outcome) {
    notices.copied.show(copied_box(*outcome));
    return;
  }
  VERDRIFT_LOG_ERROR("app::notices", "Could not copy diff log into clipboard: {}",
                     logging::excerpt(outcome.error()));
  notices.clipboard_error.show(error_box("Clipboard Error",
                                         "Could not copy the diff log into the clipboard.",
                                         logging::visible_line(outcome.error(), 200)));
}

}  // namespace verdrift::app
