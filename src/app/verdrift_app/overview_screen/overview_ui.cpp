#include "app/verdrift_app/overview_screen/overview_ui.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "services/commit_diff/diff_log.hpp"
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
constexpr std::string_view kNone = "-";

using common::bold;
using common::fg;

struct Columns {
  std::size_t service;
  std::size_t state;
};

// The service column takes a third of the width, within reason; the state the rest.
Columns columns_for(std::size_t width) {
  const std::size_t fixed = 2 * kHashColumns + kPendingColumns + kMainColumns;
  const std::size_t service = std::clamp<std::size_t>(width / 3, 12, 40);
  const std::size_t used = service + 1 + fixed;
  return {service, width > used ? width - used : 0};
}

std::string right_aligned(const std::string& text, std::size_t width) {
  const std::size_t shown = std::min(text.size(), width - 1);
  return std::string(width - 1 - shown, ' ') + text.substr(0, shown) + ' ';
}

std::string short_hash(const std::string& hash) { return hash.substr(0, kShortHash); }

std::string order_name(OverviewOrder order) {
  switch (order) {
    case OverviewOrder::PendingFirst:
      return "most pending first";
    case OverviewOrder::LaggingFirst:
      return "QA behind main first";
    case OverviewOrder::List:
      break;
  }
  return "list";
}

// " ─ api.github.com: 4990 left" for each host that reports its limit.
std::string requests_left(const ReleaseOverview& overview) {
  std::string out;
  for (const auto& host : overview.requests_left()) {
    out += " \u2500 " + host.host + ": " + std::to_string(host.requests) + " left";
  }
  return out;
}

tui::Line header(const Columns& columns) {
  return tui::Line::styled(
      "  " + fit_to_width("Service", columns.service) + " " + fit_to_width("QA", kHashColumns) +
          fit_to_width("Production", kHashColumns) + right_aligned("Pending", kPendingColumns) +
          fit_to_width("Main", kMainColumns) + "State",
      bold(NamedColor::Cyan));
}

tui::Line row_line(const OverviewRow& row, const Columns& columns,
                   common::WallClock::time_point now) {
  // The age follows the state where the column has room for both; the state comes first.
  const auto aged = [&](std::string state) {
    if (!row.result) return state;
    std::string with_age = state + " \u00B7 " + common::age_text(row.retrieved_at, now);
    return tui::Line(with_age).width() <= columns.state ? with_age : state;
  };
  std::vector<Span> spans;
  spans.emplace_back(fit_to_width(row.service.name, columns.service) + " ");
  const auto* diff = row.diff();
  if (diff == nullptr) {
    spans.emplace_back(fit_to_width(kNone, kHashColumns));
    spans.emplace_back(fit_to_width(kNone, kHashColumns));
    spans.emplace_back(right_aligned(std::string(kNone), kPendingColumns));
    spans.emplace_back(fit_to_width(kNone, kMainColumns));
    if (!row.result) {
      spans.emplace_back(fit_to_width("waiting…", columns.state), fg(NamedColor::Magenta));
    } else {
      spans.emplace_back(
          fit_to_width(aged(services::commit_diff::commit_diff_error_summary(row.result->error())),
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
  if (diff->production_ahead_by > 0) {
    const std::string state =
        "done, rollback " + std::to_string(diff->production_ahead_by) + (cut ? ", range cut" : "");
    spans.emplace_back(fit_to_width(aged(state), columns.state), fg(NamedColor::LightRed));
  } else if (cut) {
    spans.emplace_back(fit_to_width(aged("done, range cut"), columns.state),
                       fg(NamedColor::LightYellow));
  } else {
    spans.emplace_back(fit_to_width(aged("done"), columns.state), fg(NamedColor::LightGreen));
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

}  // namespace

std::string fit_to_width(std::string_view text, std::size_t width) {
  // Control characters become their visible stand-ins, as the cells would show them.
  std::vector<std::pair<std::string_view, std::size_t>> shown;
  std::size_t total = 0;
  for (const auto& cluster : tui::graphemes(text)) {
    const std::string_view symbol = tui::cell_symbol(cluster.text);
    const std::size_t columns =
        symbol.data() == cluster.text.data() ? cluster.width : tui::display_width(symbol);
    shown.emplace_back(symbol, columns);
    total += columns;
  }
  const bool cut = total > width;
  const std::size_t room = cut ? (width == 0 ? 0 : width - 1) : width;
  std::string out;
  std::size_t used = 0;
  for (const auto& [symbol, columns] : shown) {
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

void draw_release_overview(tui::Buffer& frame, const ReleaseOverview& overview,
                           const tui::Rect& area, common::WallClock::time_point now) {
  tui::widgets::Clear().render(area, frame);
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
  if (inner.height == 0 || inner.width <= 2) return;
  const Columns columns = columns_for(static_cast<std::size_t>(inner.width) - 2);
  frame.set_line(inner.x, inner.y, header(columns), inner.width);
  const tui::Rect list_area(inner.x, static_cast<std::uint16_t>(inner.y + 1), inner.width,
                            static_cast<std::uint16_t>(inner.height - 1));
  common::VerdriftSingleSelectList(
      tui::widgets::Block(), overview.row_count(),
      [&overview, columns, now](std::size_t i) { return row_line(overview.row(i), columns, now); },
      overview.selected(), true)
      .render(list_area, frame);
}

}  // namespace verdrift::app::overview_screen::ui
