#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/verdrift_app/common/popup_box.hpp"
#include "app/verdrift_app/layer.hpp"
#include "platform/clipboard.hpp"
#include "services/discovery_service/discovery_service.hpp"

namespace verdrift::app {

// A one-shot popup: shown until the next key that reaches it, which does nothing else.
class Notice final : public Layer {
 public:
  // Whether H and h dismiss it or pass under it to open the help.
  enum class HelpKey : std::uint8_t { Dismisses, PassesUnder };

  explicit Notice(HelpKey help_key) : help_key_(help_key) {}

  // `on_copy`, when given, is what y does before the notice closes (copy what it shows).
  void show(common::PopupBox box, std::function<void()> on_copy = {}) {
    box_ = std::move(box);
    on_copy_ = std::move(on_copy);
  }
  void dismiss() {
    box_.reset();
    on_copy_ = nullptr;
  }
  [[nodiscard]] const std::optional<common::PopupBox>& box() const { return box_; }

  [[nodiscard]] bool shown() const override { return box_.has_value(); }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  HelpKey help_key_;
  std::optional<common::PopupBox> box_;
  std::function<void()> on_copy_;
};

// The notices over the main window and the release overview.
struct Notices {
  Notice copied{Notice::HelpKey::Dismisses};
  Notice clipboard_error{Notice::HelpKey::Dismisses};
  Notice browser_error{Notice::HelpKey::Dismisses};
  // The services or preferences file: a failed refresh, a damaged file kept aside, what a
  // save of the wizard kept.
  Notice file_notice{Notice::HelpKey::PassesUnder};
  Notice diff_error{Notice::HelpKey::PassesUnder};
};

// An error notice: the title, the message and, when known, why in one line.
common::PopupBox error_box(std::string title, std::string message,
                           std::optional<std::string> reason = std::nullopt);

// Tells what a save of the wizard left out or kept aside, if anything.
void show_save_report(const services::discovery_service::SaveReport& report, Notices& notices);

// How a copy to the clipboard went: the receipt, or the error for the log.
using CopyOutcome = tl::expected<platform::CopyReceipt, std::string>;

// Shows "Copied to clipboard!" (or where the text went), or logs the error and shows the
// clipboard error.
void show_copy_outcome(const CopyOutcome& outcome, Notices& notices);

}  // namespace verdrift::app
