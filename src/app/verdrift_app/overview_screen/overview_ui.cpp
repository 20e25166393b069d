/*
 * Draws the release overview into a frame: a bordered box whose title counts the answers, a header
 * line and a list with one line per row. draw_release_overview() works out the column widths from
 * the inner width, and header() and row_line() both pad to them, so a column changed in one has to
 * change in the other. The two fit functions pad or cut text by display columns rather than bytes,
 * which keeps the table aligned when names hold wide characters. Nothing is kept between draws;
 * the rows are read from the model.
 */
#include "app/verdrift_app/overview_screen/overview_ui.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/clear.hpp"

namespace verdrift::app::overview_screen::ui {

namespace {

using tui::Modifier;
using tui::NamedColor;
using tui::Span;
using tui::Style;

constexpr std::size_t kHashColumns = 10;  // eight characters of a hash and a gap
constexpr std::size_t kPendingColumns = 9;
constexpr std::size_t kMainColumns = 8;
constexpr std::size_t kShortHash = 8;
// Beside a Pipeline column the state keeps room for "done, rollback, range cut"; the column
// is left out when it would be narrower than its last step usually needs.
constexpr std::size_t kStateBesidePipeline = 26;
constexpr std::size_t kNarrowestPipeline = 16;
constexpr std::string_view kNone = "-";

using common::bold;
using common::fg;

// Widths in terminal columns; the service width leaves out the one-column gap that follows it.
struct Columns {
  std::size_t service;
  std::size_t state;
  std::size_t pipeline;  // 0: no Pipeline column; else a gap after the state, then the steps
};

// The service column takes a third of the width, within reason; the state the rest, which it
// shares with the Pipeline column when some service has a pipeline and there is room for it.
Columns columns_for(std::size_t width, bool pipelines) {
  const std::size_t fixed = 2 * kHashColumns + kPendingColumns + kMainColumns;
  const std::size_t service = std::clamp<std::size_t>(width / 3, 12, 40);
  // The fixed columns take 37 and the gap 1. At width 119 the service gets 39 and 42 remain, just
  // enough for a state of 26 and a pipeline of 16; at 118 only 41 remain and the state takes them
  // all.
  const std::size_t used = service + 1 + fixed;
  const std::size_t rest = width > used ? width - used : 0;
  if (pipelines && rest >= kStateBesidePipeline + kNarrowestPipeline) {
    return {service, kStateBesidePipeline, rest - kStateBesidePipeline};
  }
  return {service, rest, 0};
}

// Goes by each service's environments instead of its answer, so the column does not appear or
// vanish as answers arrive.
bool any_pipeline(const model::ReleaseOverview& overview) {
  for (std::size_t i = 0; i < overview.row_count(); ++i) {
    if (overview.row(i).service.environments.size() > 2) return true;
  }
  return false;
}

// "dev→qa 1 · qa→staging 1 ↺3 · staging→production 2+": each step's pending commits, "+"
// when its range was cut, "↺" and the count its later environment runs ahead. Empty for QA
// and Production alone, whose one step the other columns show.
std::string pipeline_text(const services::commit_diff::CommitDiff& diff) {
  const std::size_t steps = services::commit_diff::step_count(diff);
  if (steps < 2) return {};
  std::string text;
  for (std::size_t i = 0; i < steps; ++i) {
    const auto step = services::commit_diff::step_of(diff, i);
    if (i > 0) text += " \u00B7 ";
    text.append(step.from).append("\u2192").append(step.to);
    text += " " + std::to_string(step.items.size());
    if (step.incomplete_range) text += "+";
    if (step.to_ahead_by > 0) text += " \u21BA" + std::to_string(step.to_ahead_by);
  }
  return text;
}

std::string right_aligned(const std::string& text, std::size_t width) {
  // The last column stays blank as a gap: "12+" in 9 columns is five spaces, the text and one
  // space. Bytes are counted as columns, so the text has to be ASCII, and the width has to be at
  // least 1.
  const std::size_t shown = std::min(text.size(), width - 1);
  return std::string(width - 1 - shown, ' ') + text.substr(0, shown) + ' ';
}

std::string short_hash(const std::string& hash) { return hash.substr(0, kShortHash); }

std::string order_name(model::OverviewOrder order) {
  switch (order) {
    case model::OverviewOrder::PendingFirst:
      return "most pending first";
    case model::OverviewOrder::LaggingFirst:
      return "QA behind main first";
    case model::OverviewOrder::List:
      break;
  }
  return "list";
}

// " ─ api.github.com: 4990 left" for each host that reports its limit.
std::string requests_left(const model::ReleaseOverview& overview) {
  std::string out;
  for (const auto& host : overview.requests_left()) {
    out += " \u2500 " + host.host + ": " + std::to_string(host.requests) + " left";
  }
  return out;
}

tui::Line header(const Columns& columns) {
  // The two leading spaces stand for the two columns that draw_release_overview() takes off the
  // inner width.
  std::string text = "  " + fit_to_width("Service", columns.service) + " " +
                     fit_to_width("QA", kHashColumns) + fit_to_width("Production", kHashColumns) +
                     right_aligned("Pending", kPendingColumns) + fit_to_width("Main", kMainColumns);
  text += columns.pipeline > 0 ? fit_to_width("State", columns.state) + " Pipeline" : "State";
  return tui::Line::styled(std::move(text), bold(NamedColor::Cyan));
}

tui::Line row_line(const model::OverviewRow& row, const Columns& columns,
                   common::WallClock::time_point now) {
  // The age follows the state where the column has room for both; the state comes first.
  const auto aged = [&](std::string state) {
    if (row.answer == nullptr) return state;
    std::string with_age = state + " \u00B7 " + common::age_text(row.answer->retrieved_at, now);
    // Measured in columns, since the separator is not ASCII. In a state column of 26, "done,
    // rollback, range cut" takes 25, so its age is left out.
    return tui::Line(with_age).width() <= columns.state ? with_age : state;
  };
  std::vector<Span> spans;
  spans.emplace_back(fit_to_width(row.service.name, columns.service) + " ");
  const auto* diff = row.diff();
  // Covers both a row still waiting and a failed one; the answer tells them apart below, and one
  // without a diff is read as an error.
  if (diff == nullptr) {
    spans.emplace_back(fit_to_width(kNone, kHashColumns));
    spans.emplace_back(fit_to_width(kNone, kHashColumns));
    spans.emplace_back(right_aligned(std::string(kNone), kPendingColumns));
    spans.emplace_back(fit_to_width(kNone, kMainColumns));
    if (row.answer == nullptr) {
      spans.emplace_back(fit_to_width("waiting…", columns.state), fg(NamedColor::Magenta));
    } else {
      spans.emplace_back(
          fit_to_width(
              aged(services::commit_diff::commit_diff_error_summary(row.answer->result.error())),
              columns.state),
          fg(NamedColor::LightRed));
    }
    return tui::Line(std::move(spans));
  }
  spans.emplace_back(fit_to_width(short_hash(diff->qa_hash), kHashColumns),
                     fg(NamedColor::LightYellow));
  spans.emplace_back(fit_to_width(short_hash(diff->prod_hash), kHashColumns),
                     fg(NamedColor::LightYellow));
  const bool cut = diff->incomplete_range.has_value();
  const std::string pending = std::to_string(diff->items.size()) + (cut ? "+" : "");
  spans.emplace_back(right_aligned(pending, kPendingColumns),
                     diff->items.empty() ? Style{} : bold(NamedColor::LightYellow));
  if (row.behind_main()) {
    spans.emplace_back(fit_to_width("behind", kMainColumns), bold(NamedColor::LightRed));
  } else {
    spans.emplace_back(fit_to_width("yes", kMainColumns), fg(NamedColor::LightGreen));
  }
  const bool pipeline = services::commit_diff::step_count(*diff) > 1;
  const bool range_cut = services::commit_diff::any_range_cut(*diff);
  // Tested first so that the red of a rollback wins over the yellow of a cut range, which is then
  // added to the text: "done, rollback 3, range cut" for a service with one step.
  if (services::commit_diff::rolls_back(*diff)) {
    // A pipeline's counts are its steps', in the Pipeline column.
    const std::string state = "done, rollback" +
                              (pipeline ? "" : " " + std::to_string(diff->production_ahead_by)) +
                              (range_cut ? ", range cut" : "");
    spans.emplace_back(fit_to_width(aged(state), columns.state), fg(NamedColor::LightRed));
  } else if (range_cut) {
    spans.emplace_back(fit_to_width(aged("done, range cut"), columns.state),
                       fg(NamedColor::LightYellow));
  } else {
    spans.emplace_back(fit_to_width(aged("done"), columns.state), fg(NamedColor::LightGreen));
  }
  if (columns.pipeline > 0) {
    // One column goes to the gap; a pipeline column is at least 16 wide, so the subtraction cannot
    // wrap around. When the text is too long, its last steps stay in view.
    spans.emplace_back(" " + fit_to_width_from_right(pipeline_text(*diff), columns.pipeline - 1));
  }
  return tui::Line(std::move(spans));
}

// The arrows need no hint.
tui::Line hints(std::size_t width) {
  static constexpr std::array<common::KeyHint, 5> kHints{{
      {"< Enter >", "Show"},
      {"< S >", "Order"},
      {"< R >", "Refresh"},
      {"< C >", "Copy"},
      {"< Esc >", "Close"},
  }};
  return common::key_hint_line(kHints, width, common::screen_hint_look())
      .aligned(tui::Alignment::Center);
}

// Each grapheme as its cell shows it: control characters become their visible stand-ins.
struct ShownGrapheme {
  std::string_view symbol;
  std::size_t columns;
};

std::vector<ShownGrapheme> shown_graphemes(std::string_view text, std::size_t& total) {
  std::vector<ShownGrapheme> shown;
  total = 0;
  for (const auto& cluster : tui::graphemes(text)) {
    const std::string_view symbol = tui::cell_symbol(cluster.text);
    const std::size_t columns =
        symbol.data() == cluster.text.data() ? cluster.width : tui::display_width(symbol);
    shown.push_back({symbol, columns});
    total += columns;
  }
  return shown;
}

}  // namespace

std::string fit_to_width(std::string_view text, std::size_t width) {
  std::size_t total = 0;
  const auto shown = shown_graphemes(text, total);
  const bool cut = total > width;
  // A cut text gives up one column to the ellipsis; at width 0 there is none to give, and no
  // ellipsis is added.
  const std::size_t room = cut ? (width == 0 ? 0 : width - 1) : width;
  std::string out;
  std::size_t used = 0;
  for (const auto& [symbol, columns] : shown) {
    // A wide grapheme is never split. Three of two columns each in a width of 4 leave room for 3:
    // one fits, the ellipsis makes 3 and the padding adds the fourth.
    if (used + columns > room) break;
    out.append(symbol);
    used += columns;
  }
  if (cut && width > 0) {
    out.append("\u2026");
    ++used;
  }
  out.append(width - used, ' ');
  return out;
}

std::string fit_to_width_from_right(std::string_view text, std::size_t width) {
  std::size_t total = 0;
  const auto shown = shown_graphemes(text, total);
  if (total <= width) return fit_to_width(text, width);
  if (width == 0) return {};
  const std::size_t room = width - 1;
  std::size_t used = 0;
  auto first = shown.end();
  // Walks back from the end while graphemes fit: "abcdef" in 4 columns has room for 3 and becomes
  // the ellipsis and "def".
  while (first != shown.begin() && used + std::prev(first)->columns <= room) {
    --first;
    used += first->columns;
  }
  std::string out = "\u2026";
  for (auto it = first; it != shown.end(); ++it) out.append(it->symbol);
  // A wide grapheme that did not fit can leave a column over; the padding keeps the result at the
  // full width.
  out.append(room - used, ' ');
  return out;
}

void draw_release_overview(tui::Buffer& frame, const model::ReleaseOverview& overview,
                           const tui::Rect& area, common::WallClock::time_point now) {
  tui::widgets::Clear().render(area, frame);
  // A failed retrieval counts as answered, since only awaited rows are taken off.
  const std::size_t answered = overview.row_count() - overview.awaited();
  const auto block =
      tui::widgets::Block::bordered()
          .title(tui::Line(" Release overview \u2500 " + std::to_string(answered) + " of " +
                           std::to_string(overview.row_count()) + " answered \u2500 order: " +
                           order_name(overview.order()) + requests_left(overview) + " ")
                     .aligned(tui::Alignment::Center))
          .title_bottom(hints(common::title_width(area)));
  block.render(area, frame);
  const tui::Rect inner = block.inner(area);
  // The border is drawn even when no rows fit. Past this check, taking 2 from the width and 1 from
  // the height cannot wrap around.
  if (inner.height == 0 || inner.width <= 2) return;
  const Columns columns =
      columns_for(static_cast<std::size_t>(inner.width) - 2, any_pipeline(overview));
  frame.set_line(inner.x, inner.y, header(columns), inner.width);
  const tui::Rect list_area(inner.x, static_cast<std::uint16_t>(inner.y + 1), inner.width,
                            static_cast<std::uint16_t>(inner.height - 1));
  // Lines are built by display position through the callback, which borrows the overview for the
  // length of this render.
  common::VerdriftSingleSelectList(
      tui::widgets::Block(), overview.row_count(),
      [&overview, columns, now](std::size_t i) { return row_line(overview.row(i), columns, now); },
      overview.selected(), true)
      .render(list_area, frame);
}

}  // namespace verdrift::app::overview_screen::ui
