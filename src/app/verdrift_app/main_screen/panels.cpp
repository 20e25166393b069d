/*
 * Draws the services list, the status lines and the commits of the shown step from what MainScreen
 * reports. Each render reads the screen again, so a changed selection, step or answer shows at the
 * next draw. An empty environments list means a QA and Production pair and a filled one a
 * pipeline; titles, hints and status lines branch on that. The status panel's height is asked
 * before it is rendered, because the right column is split by it, and that height relies on a line
 * count that must match the lines built later.
 */
#include "app/verdrift_app/main_screen/panels.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/common/retrieved_at.hpp"
#include "app/verdrift_app/common/styles.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "app/verdrift_app/common/verdrift_single_select_list_with_search.hpp"
#include "app/verdrift_app/main_screen/answer_marks.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "services/commit_diff/qa_is_newest.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/paragraph.hpp"

namespace verdrift::app::main_screen::ui {

namespace {

using tui::Modifier;
using tui::NamedColor;
using tui::Span;
using tui::Style;
using tui::widgets::Block;
using tui::widgets::Borders;
using tui::widgets::BorderSet;

constexpr std::string_view kStar = "\u2B50 ";
constexpr std::string_view kNothingToRelease =
    "Nothing to release: QA and Production run the same commits";
constexpr std::string_view kWarningSign = "\u26A0\uFE0F ";
constexpr std::string_view kQaWarning =
    " \u26A0\uFE0F Service deployed in QA is not the latest version in Main/Master \u26A0\uFE0F";
// The warning's forms, longest first: a narrower status panel takes the first that fits, and
// the sign alone when none does.
constexpr std::array<std::string_view, 3> kQaWarnings = {kQaWarning, " \u26A0\uFE0F QA behind main",
                                                         " \u26A0\uFE0F"};
// The same on the earliest environment's line of a pipeline.
constexpr std::array<std::string_view, 3> kEarliestWarnings = {
    " \u26A0\uFE0F Not the latest version in Main/Master \u26A0\uFE0F", " \u26A0\uFE0F behind main",
    " \u26A0\uFE0F"};
// The top border and four lines: the panel has no bottom border.
constexpr std::uint16_t kStatusHeight = 5;
// The git panel keeps its borders and three rows however many environments a pipeline lists,
// so its step, its hints and some commits stay in view; the status lines past that are cut.
constexpr std::uint16_t kGitLeast = 5;
// The services list has no right border, so the left edge of these two panels divides the columns:
// ┬ and ┴ meet the list's top and bottom borders, and ├ joins the git panel's top to the status
// panel's left edge.
constexpr BorderSet kStatusBorders{"┬", "┤", "└", "┘", "│", "│", "─", "─"};
constexpr BorderSet kGitBorders{"├", "┤", "┴", "┘", "│", "│", "─", "─"};

using common::bold;
using common::fg;

tui::Line centred_title(std::string_view text) {
  return tui::Line(text).aligned(tui::Alignment::Center);
}

// Shared by the status and git panels, which both show it while commit_diff() is null; that
// includes a failed or still awaited retrieval.
tui::Line no_service_selected() {
  return tui::Line::styled("No service selected", bold(NamedColor::Magenta))
      .aligned(tui::Alignment::Center);
}

tui::Line labelled(std::string_view label, const std::string& value, NamedColor color) {
  return tui::Line{Span(std::string(label), fg(NamedColor::Cyan)), Span(value, bold(color))};
}

// A pipeline adds the step keys and says that C copies the step's log. Keep the two tables in line
// with the keys that MainScreen handles.
tui::Line git_panel_hints(std::size_t width, bool pipeline) {
  static constexpr std::array<common::KeyHint, 6> kHints{{
      {"< \u2B05 >", "To services list"},
      {"< \u2B95 >", "To commits"},
      {"< Enter >", "Commit details"},
      {"< D >", "Discovery"},
      {"< C >", "Copy diff log into clipboard"},
      {"< F1 >", "About"},
  }};
  static constexpr std::array<common::KeyHint, 7> kPipelineHints{{
      {"< \u2B05 >", "To services list"},
      {"< \u2B95 >", "To commits"},
      {"< [ ] >", "Other step"},
      {"< Enter >", "Commit details"},
      {"< D >", "Discovery"},
      {"< C >", "Copy step log into clipboard"},
      {"< F1 >", "About"},
  }};
  return (pipeline ? common::key_hint_line(kPipelineHints, width, common::screen_hint_look())
                   : common::key_hint_line(kHints, width, common::screen_hint_look()))
      .aligned(tui::Alignment::Center);
}

// Null counts as no pipeline, so a true result also tells the caller that the difference may be
// dereferenced.
bool is_pipeline(const services::commit_diff::CommitDiff* diff) {
  return diff != nullptr && !diff->environments.empty();
}

// "Git" for QA and Production; a pipeline's panel names the step it shows.
std::string git_title(const MainScreen& screen) {
  const auto* diff = screen.commit_diff();
  // Outside a pipeline the title stays "Git" unless the commit range is incomplete; then it also
  // says how many commits are listed.
  if (!is_pipeline(diff)) {
    if (diff == nullptr || !diff->incomplete_range) return "Git";
    return "Git \u2500 " + services::commit_diff::commits_listed_text(*diff->incomplete_range);
  }
  // shown_step() needs a difference, which the pipeline check above has established. With one item
  // from QA to Production and a complete range, the title becomes "QA → Production ─ 1 commit".
  const services::commit_diff::StepView step = screen.shown_step();
  const std::size_t count = step.items.size();
  const std::string commits =
      step.incomplete_range ? services::commit_diff::commits_listed_text(*step.incomplete_range)
                            : std::to_string(count) + (count == 1 ? " commit" : " commits");
  return std::string(step.from) + " \u2192 " + std::string(step.to) + " \u2500 " + commits;
}

// When the shown answer came.
std::optional<std::string> retrieved_line(const MainScreen& screen) {
  // No time means no line at all: status_lines leaves it out and StatusPanel::height reserves no
  // row for it.
  const auto at = screen.retrieved_at();
  if (!at) return std::nullopt;
  return common::retrieved_text(*at, screen.now());
}

// Appends the longest of the warning's forms that fits in `width` columns.
void add_warning(tui::Line& line, const std::array<std::string_view, 3>& forms, std::size_t width) {
  // The widths are unsigned, so a line already wider than the panel must give 0 rather than wrap
  // around to a huge room. A line of 20 columns in a width of 30 leaves 10, too few for " QA
  // behind main", so the bare sign is taken.
  const std::size_t room = width > line.width() ? width - line.width() : 0;
  // The search stops before the last form, so "not found" points at that form and can be
  // dereferenced. It is appended even when it does not fit.
  const auto fitting = std::find_if(
      forms.begin(), forms.end() - 1,
      [room](std::string_view warning) { return tui::display_width(warning) <= room; });
  line.spans.emplace_back(std::string(*fitting), bold(NamedColor::LightRed));
}

// The default branch's line, with the warning when QA does not run its last commit (a
// pipeline shows it on its earliest environment's line instead).
tui::Line main_branch_line(const services::commit_diff::CommitDiff& diff, std::size_t width) {
  tui::Line line = labelled("Main/Master: ", diff.default_branch_hash, NamedColor::LightYellow);
  // Pipelines leave here without a warning because add_pipeline_lines puts it on the first
  // environment instead; warning here too would show it twice.
  if (!diff.environments.empty() || services::commit_diff::qa_is_newest(diff)) return line;
  add_warning(line, kQaWarnings, width);
  return line;
}

// The rollback warning of a step in the longest form that fits in `width` columns: the
// sentence, "Production runs 2 commits QA lacks", or "↺ Production +2".
tui::Line rollback_line(const services::commit_diff::StepView& step, std::size_t width) {
  const std::string count = std::to_string(step.to_ahead_by);
  const std::string from(step.from);
  const std::string to(step.to);
  const std::array<std::string, 3> forms = {
      std::string(kWarningSign) +
          services::commit_diff::rollback_text(step.to_ahead_by, step.from, step.to),
      std::string(kWarningSign) + to + " runs " + count +
          (step.to_ahead_by == 1 ? " commit " : " commits ") + from + " lacks",
      "\u21BA " + to + " +" + count};
  // As in add_warning, the last form is the fallback and is not measured, so a very narrow panel
  // may still cut it.
  const auto fitting =
      std::find_if(forms.begin(), forms.end() - 1,
                   [width](const std::string& form) { return tui::display_width(form) <= width; });
  return tui::Line::styled(*fitting, bold(NamedColor::LightRed));
}

// A pipeline's environments, earliest first, then a warning per step that would roll back.
void add_pipeline_lines(std::vector<tui::Line>& lines,
                        const services::commit_diff::CommitDiff& diff, std::size_t width) {
  // Worked out once for the whole difference, and applied below to index 0 alone, since the
  // environments run from the earliest on.
  const bool behind = !services::commit_diff::qa_is_newest(diff);
  for (std::size_t i = 0; i < diff.environments.size(); ++i) {
    const auto& environment = diff.environments[i];
    tui::Line line = labelled(environment.name + ": ", environment.commit, NamedColor::LightYellow);
    if (i == 0 && behind) add_warning(line, kEarliestWarnings, width);
    lines.push_back(std::move(line));
  }
  // A second loop keeps the rollback warnings together below the last environment. A step adds a
  // line here under the same condition by which version_line_count counts one.
  for (std::size_t i = 0; i < services::commit_diff::step_count(diff); ++i) {
    const auto step = services::commit_diff::step_of(diff, i);
    if (step.to_ahead_by > 0) {
      lines.push_back(rollback_line(step, width));
    }
  }
}

// Lines below the service's: the branch, the environments and the rollback warnings.
std::size_t version_line_count(const services::commit_diff::CommitDiff& diff) {
  // Starts at 1 for the branch line. A pair adds QA and Production, so 3, or 4 when Production is
  // ahead; a pipeline of three environments with one rollback gives 1 + 3 + 1 = 5. Any line added
  // to status_lines or add_pipeline_lines has to be counted here too, or the panel cuts its last
  // lines.
  std::size_t count = 1;
  if (diff.environments.empty()) return count + 2 + (diff.production_ahead_by > 0 ? 1 : 0);
  count += diff.environments.size();
  for (std::size_t i = 0; i < services::commit_diff::step_count(diff); ++i) {
    if (services::commit_diff::step_of(diff, i).to_ahead_by > 0) ++count;
  }
  return count;
}

std::vector<tui::Line> status_lines(const services::commit_diff::CommitDiff* diff,
                                    const std::optional<std::string>& retrieved,
                                    std::size_t width) {
  std::vector<tui::Line> lines;
  // Leaves before the retrieval time is considered, so without a difference this one line is the
  // whole text.
  if (diff == nullptr) {
    lines.push_back(no_service_selected());
    return lines;
  }
  lines.push_back(labelled("Service: ", diff->service_name, NamedColor::LightGreen));
  lines.push_back(main_branch_line(*diff, width));
  if (!diff->environments.empty()) {
    add_pipeline_lines(lines, *diff, width);
  } else {
    lines.push_back(labelled("QA: ", diff->qa_hash, NamedColor::LightYellow));
    lines.push_back(labelled("Production: ", diff->prod_hash, NamedColor::LightYellow));
    if (diff->production_ahead_by > 0) {
      // Step 0 presents the QA and Production pair in the same form as a pipeline's step, so
      // rollback_line serves both.
      lines.push_back(rollback_line(services::commit_diff::step_of(*diff, 0), width));
    }
  }
  // Placed last so that, when the panel is too short for its text, the retrieval time is lost
  // before the versions and warnings.
  if (retrieved) lines.push_back(tui::Line::styled(*retrieved, fg(NamedColor::DarkGray)));
  return lines;
}

}  // namespace

std::vector<tui::Line> build_git_widget(
    const std::vector<services::commit_diff::CommitDiffItem>& items) {
  // Rows keep the order of the items, so the selected commit's index addresses both. An item reads
  // like "[Ada] - Fix login (a1b2c3d)".
  std::vector<tui::Line> rows;
  rows.reserve(items.size());
  const Style title = fg(NamedColor::LightYellow).add(Modifier::Italic);
  for (const auto& item : items) {
    rows.push_back(tui::Line{Span("["), Span(item.author_name, fg(NamedColor::LightBlue)),
                             Span("]"), Span(" - "), Span(item.title, title), Span(" ("),
                             Span(item.short_id, bold(NamedColor::LightGreen)), Span(")")});
  }
  return rows;
}

void ServicesPanel::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const MainScreen& screen = *screen_;
  // filtered_services already holds exactly the rows that pass the search text.
  const auto row_at = [&screen](std::size_t row) {
    // `row` is a position in the displayed list, not an index into services(); filtered_service
    // translates it.
    const services::Service& service = screen.filtered_service(row);
    const std::string& name = service.name;
    tui::Line line(screen.preferences().is_favorite(name) ? std::string(kStar) + name : name);
    // A service without an entry among the answers gets no marks and shows just its name, with the
    // star if it is a favorite.
    if (const model::Answer* answer = screen.model().answers().find(service)) {
      for (tui::Span& span : mark_spans(*answer)) line.spans.push_back(std::move(span));
    }
    return line;
  };
  // The title width allows for one border column, as this list has a left border but no right one.
  // Its focus is the exact opposite of the git panel's, so one of the two lists has it at any
  // time.
  common::VerdriftSingleSelectListWithSearch(
      {
          .search_block =
              Block().borders(Borders::Top | Borders::Left).title(centred_title("Search")),
          .list_block =
              Block()
                  .borders(Borders::Top | Borders::Bottom | Borders::Left)
                  .title(centred_title("Services"))
                  .title_bottom(common::bottom_generic_instruction(common::title_width(area, 1))
                                    .aligned(tui::Alignment::Center)),
          .search_text = screen.search_query(),
          .matching_rows =
              common::VerdriftSingleSelectListWithSearch::MatchingRows{
                  screen.filtered_services().size(), row_at},
          .selected_index = screen.selected_service(),
          .focused = !screen.diff_panel_focused(),
          .search_active = screen.search_mode(),
      })
      .render(area, buffer);
}

std::uint16_t StatusPanel::height(std::uint16_t column_height) const {
  const auto* diff = screen_->commit_diff();
  // Without an answer the panel keeps its usual five rows, although its text is a single line.
  if (diff == nullptr) return kStatusHeight;
  // The top border and the service's line, then the versions and warnings.
  const std::size_t retrieved = retrieved_line(*screen_) ? 1 : 0;
  // The 2 stands for the top border and the service's line. A pair without rollback but with a
  // retrieval time wants 2 + 3 + 1 = 6 rows.
  const std::size_t wanted = 2 + version_line_count(*diff) + retrieved;
  // The comparison before the subtraction keeps a short column from turning a negative difference
  // into a huge size. In a column of 18 rows the panel may take 13, so a wish for 16 loses its
  // last three lines. In a column of 8 the minimum of 5 wins over the 3 that remain, and the git
  // panel falls below its own five.
  const std::size_t room = std::max<std::size_t>(
      kStatusHeight, column_height > kGitLeast ? column_height - kGitLeast : 0);
  return static_cast<std::uint16_t>(std::min(wanted, room));
}

void StatusPanel::render(const tui::Rect& area, tui::Buffer& buffer) const {
  tui::Text text;
  // The warnings are chosen for the width between the left and right borders, because the
  // paragraph is not told to wrap and would cut a longer form.
  text.lines =
      status_lines(screen_->commit_diff(), retrieved_line(*screen_), common::title_width(area));
  tui::widgets::Paragraph(std::move(text))
      .block(Block()
                 .borders(Borders::Top | Borders::Right | Borders::Left)
                 .border_set(kStatusBorders)
                 .title(centred_title("Status")))
      .render(area, buffer);
}

void GitPanel::render(const tui::Rect& area, tui::Buffer& buffer) const {
  const Block block = Block::bordered()
                          .border_set(kGitBorders)
                          .title(centred_title(git_title(*screen_)))
                          .title_bottom(git_panel_hints(common::title_width(area),
                                                        is_pipeline(screen_->commit_diff())));
  const auto* diff = screen_->commit_diff();
  // This return must come before shown_step(), which dereferences the difference.
  if (diff == nullptr) {
    tui::widgets::Paragraph(tui::Text(no_service_selected())).block(block).render(area, buffer);
    return;
  }
  const services::commit_diff::StepView step = screen_->shown_step();
  if (step.items.empty()) {
    // Say so rather than show an empty list, which reads like a failure.
    const bool pipeline = !diff->environments.empty();
    const std::string nothing = pipeline
                                    ? "Nothing to release: " + std::string(step.from) + " and " +
                                          std::string(step.to) + " run the same commits"
                                    : std::string(kNothingToRelease);
    // No commits to release does not mean equal environments: with no items and to_ahead_by at 2,
    // releasing would roll back two commits, so the red rollback sentence replaces the green
    // "Nothing to release".
    tui::Line line = step.to_ahead_by > 0
                         ? tui::Line::styled(services::commit_diff::rollback_text(
                                                 step.to_ahead_by, step.from, step.to),
                                             bold(NamedColor::LightRed))
                         : tui::Line::styled(nothing, bold(NamedColor::LightGreen));
    // Wrapped because either sentence can be wider than the panel.
    tui::widgets::Paragraph(tui::Text(std::move(line).aligned(tui::Alignment::Center)))
        .block(block)
        .wrap(true)
        .render(area, buffer);
    return;
  }
  // The selected index refers to the shown step's items; move_step_ resets it to 0, so it does not
  // carry over into a shorter step.
  common::VerdriftSingleSelectList(block, build_git_widget(step.items), screen_->selected_commit(),
                                   screen_->diff_panel_focused())
      .render(area, buffer);
}

}  // namespace verdrift::app::main_screen::ui
