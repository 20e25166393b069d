/*
 * Shows one commit in a scrolling popup whose content goes from loading to details or to a
 * failure. open stores the item and puts the popup on the model's screen stack; details_retrieved
 * or cannot_ask then replaces the content, and lines_ builds the text for whichever state holds.
 * draw and scroll_ both take lines_ with the same percentages, so that the scroll limit fits what
 * is drawn. That limit is cached, so a change of content has to reset it.
 */
#include "app/verdrift_app/main_screen/commit_details_popup.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/common/scrolling_popup.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "logging/excerpt.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "tui/visible_text.hpp"

namespace verdrift::app::main_screen {

namespace {

using services::commit_diff::CommitDetails;

// Wide enough for the label and a 40-character id at 60 columns, short enough to leave
// the main window in sight.
constexpr std::uint16_t kWidthPercent = 80;
constexpr std::uint16_t kHeightPercent = 75;
constexpr std::uint16_t kPageLines = 8;
// A reason is one line of host text; the cap keeps a hostile one readable.
constexpr std::size_t kMaxReasonBytes = 300;
// Far beyond any real message; a hostile one is not laid out whole on every frame.
constexpr std::size_t kMaxMessageBytes = std::size_t{64} * 1024;

tui::Line labelled(std::string_view label, std::string value) {
  return tui::Line{tui::Span(std::string(label), common::fg(tui::NamedColor::Cyan)),
                   tui::Span(std::move(value))};
}

// The message's lines, made inert (a CR before a line feed goes with it); the line feeds
// that end it add nothing. A message past kMaxMessageBytes is cut, and says so.
std::vector<tui::Line> message_lines(std::string_view message) {
  // Noted now because `message` is shortened below, after which its size no longer tells whether
  // text was dropped.
  const bool cut = message.size() > kMaxMessageBytes;
  if (cut) message = message.substr(0, kMaxMessageBytes);
  while (message.ends_with('\n') || message.ends_with('\r')) message.remove_suffix(1);
  std::vector<tui::Line> lines;
  // The loop ends only after the piece with no line feed behind it, so "a\n\nb" gives three lines
  // and an empty message gives one.
  for (;;) {
    const std::size_t end = message.find('\n');
    std::string_view line = message.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(tui::visible_text(line, tui::LineFeeds::Show, tui::Tabs::Show));
    if (end == std::string_view::npos) break;
    message.remove_prefix(end + 1);
  }
  if (cut) {
    lines.push_back(tui::Line::styled("\u2026 the rest of the message is left out",
                                      common::fg(tui::NamedColor::DarkGray)));
  }
  return lines;
}

// A date that was read, "2026-12-10T08:31:02.000+01:00", as "2026-12-10 08:31:02 +01:00"
// with its age; one that was not, as the host wrote it.
std::string date_text(const CommitDetails& details, common::WallClock::time_point now) {
  if (details.date.empty()) return "not given by the host";
  // The fixed positions below need a date of at least 19 characters whenever authored_at is set:
  // the day at 0 to 9, the time at 11 to 18, the zone from 19 on. substr(19) throws on a shorter
  // one.
  if (!details.authored_at) return logging::visible_line(details.date, kMaxReasonBytes);
  const std::string_view date = details.date;
  std::string_view zone = date.substr(19);
  // Drops the fraction: in ".000+01:00" the first non-digit after the dot is at 4, which leaves
  // "+01:00". With digits to the end the search gives npos, which std::min turns into the full
  // length, leaving an empty zone.
  if (zone.starts_with('.'))
    zone.remove_prefix(std::min(zone.find_first_not_of("0123456789", 1), zone.size()));
  std::string text(date.substr(0, 10));
  text.append(" ").append(date.substr(11, 8));
  text.append(zone == "Z" || zone == "z" ? " UTC" : " " + std::string(zone));
  return text + " (" + common::age_text(*details.authored_at, now) + ")";
}

}  // namespace

CommitDetailsPopup::CommitDetailsPopup(model::AppModel& model,
                                       states::TerminalSizeQuery terminal_size,
                                       std::function<common::WallClock::time_point()> now,
                                       Requests requests)
    : model_(&model),
      terminal_size_(std::move(terminal_size)),
      now_(std::move(now)),
      requests_(std::move(requests)) {}

void CommitDetailsPopup::open(services::commit_diff::CommitDiffItem item) {
  // Tested before item_ is replaced. When the popup is already on top, nothing is pushed, so a
  // second commit takes the first one's place and a single Esc still closes the popup.
  if (!shown()) model_->push(model::Screen::CommitDetails);
  item_ = std::move(item);
  content_ = Loading{};
  message_.clear();
  scroll_offset_ = 0;
  scroll_limit_.reset();
}

void CommitDetailsPopup::details_retrieved(CommitDetailsRetrieved retrieved) {
  // The Loading test also drops a second answer for the same commit, and one that comes after
  // cannot_ask.
  if (!item_ || item_->id != retrieved.commit_id || !std::holds_alternative<Loading>(content_))
    return;
  scroll_limit_.reset();
  if (retrieved.result) {
    // Has to run before the next line, which moves the message away with the rest of the result.
    message_ = message_lines(retrieved.result->message);
    content_ = std::move(*retrieved.result);
    return;
  }
  const auto& error = retrieved.result.error();
  content_ = Failed{
      std::string(services::commit_diff::commit_diff_error_message(error)),
      error.reason ? std::optional(logging::visible_line(error.reason->line(), kMaxReasonBytes))
                   : std::nullopt};
}

// Sets neither an item nor a screen, so open must come first for `why` to be seen. The Loading
// state is gone afterwards, so details that still arrive are ignored.
void CommitDetailsPopup::cannot_ask(std::string why) {
  content_ = Failed{std::move(why), std::nullopt};
  scroll_limit_.reset();
}

bool CommitDetailsPopup::shows_age() const {
  const auto* details = std::get_if<CommitDetails>(&content_);
  return shown() && details != nullptr && details->authored_at;
}

// With another screen on top this is false while item_ is kept, so the popup returns with its
// content once that screen is popped.
bool CommitDetailsPopup::shown() const {
  return item_.has_value() && model_->top() == model::Screen::CommitDetails;
}

// Empty while loading, after a failure and when the details hold no page. handle and draw both ask
// here, so the O hint is shown just when the key has something to open.
std::string CommitDetailsPopup::page_() const {
  const auto* details = std::get_if<CommitDetails>(&content_);
  return details != nullptr ? details->web_url : std::string();
}

// Each action counts as taken, even one that scroll_ ignores, so none falls to the layers below.
// An item must be open, as the copy branch reads item_ unchecked.
Handled CommitDetailsPopup::handle(const Action& action) {
  // Ctrl-C and F1 never come here: the global keys take them first.
  if (action == Action::Esc) {
    item_.reset();
    model_->pop();
  } else if (action.is_char(U'y') || action.is_char(U'Y')) {
    requests_.copy(item_->id);
  } else if (action.is_char(U'o') || action.is_char(U'O')) {
    if (const std::string page = page_(); !page.empty()) requests_.open_page(page);
  } else {
    scroll_(action);
  }
  return Handled::Yes;
}

void CommitDetailsPopup::scroll_(const Action& action) {
  // Held in 32 bits so that a step down cannot wrap the 16-bit offset before it is clamped: 65535
  // + 8 is 65543 here.
  std::uint32_t offset = scroll_offset_;
  switch (action.kind) {
    case ActionKind::Up:
      offset = offset > 0 ? offset - 1 : 0;
      break;
    case ActionKind::Down:
      offset += 1;
      break;
    case ActionKind::PageUp:
      // From offset 5 a page up goes to 0, as the unsigned subtraction would wrap.
      offset = offset > kPageLines ? offset - kPageLines : 0;
      break;
    case ActionKind::PageDown:
      offset += kPageLines;
      break;
    default:
      return;
  }
  const std::optional<tui::Size> size = terminal_size_ ? terminal_size_() : std::nullopt;
  // With no known size there is no limit to clamp to, so the offset stays as it was.
  if (!size) return;
  // Laying a long message out is not free: once per size and content, not once per key.
  if (!scroll_limit_ || scroll_limit_->size != *size) {
    scroll_limit_ = ScrollLimit{
        *size, common::scrolling_popup_max_offset(tui::Rect{0, 0, size->width, size->height},
                                                  lines_(), kHeightPercent, kWidthPercent)};
  }
  // With a limit of 12, a page down from 7 asks for 15 and stops at 12. An offset left too large
  // by a resize is also pulled back here, at the next scrolling key.
  scroll_offset_ =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(offset, scroll_limit_->max_offset));
}

// Runs for each draw, so the age is worked out anew from now_, while the message comes ready-made
// from message_. Until details arrive, the author and id are taken from the item given to open.
std::vector<tui::Line> CommitDetailsPopup::lines_() const {
  std::vector<tui::Line> lines;
  if (!item_) return lines;
  if (const auto* details = std::get_if<CommitDetails>(&content_)) {
    lines.push_back(labelled("Author: ", details->author_name));
    lines.push_back(labelled("Date: ", date_text(*details, now_())));
    lines.push_back(labelled("Id: ", details->id));
    lines.push_back(labelled(
        "Page: ", details->web_url.empty() ? "none known for this commit" : details->web_url));
    lines.emplace_back();
    lines.insert(lines.end(), message_.begin(), message_.end());
    return lines;
  }
  lines.push_back(labelled("Author: ", item_->author_name));
  lines.push_back(labelled("Id: ", item_->id));
  lines.emplace_back();
  if (const auto* failed = std::get_if<Failed>(&content_)) {
    lines.push_back(tui::Line::styled(failed->message, common::bold(tui::NamedColor::LightRed)));
    if (failed->reason) lines.emplace_back(*failed->reason);
  } else {
    lines.push_back(tui::Line::styled("Loading\u2026", common::fg(tui::NamedColor::DarkGray)));
  }
  return lines;
}

void CommitDetailsPopup::draw(tui::Buffer& frame, const tui::Rect& /*body*/) const {
  static constexpr std::array<common::KeyHint, 4> kWithPage{{
      {"\u2191/\u2193", "scroll"},
      {"Y", "copy id"},
      {"O", "open page"},
      {"Esc", "close"},
  }};
  static constexpr std::array<common::KeyHint, 3> kWithoutPage{{
      {"\u2191/\u2193", "scroll"},
      {"Y", "copy id"},
      {"Esc", "close"},
  }};
  const std::span<const common::KeyHint> footer =
      page_().empty() ? std::span<const common::KeyHint>(kWithoutPage)
                      : std::span<const common::KeyHint>(kWithPage);
  // Reads item_ unchecked, so draw may be called only while the popup is shown.
  common::scrolling_popup(frame, "Commit " + item_->short_id, lines_(), scroll_offset_, footer,
                          kHeightPercent, kWidthPercent);
}

}  // namespace verdrift::app::main_screen
