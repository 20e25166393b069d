/*
 * Converts help entries into styled lines, one for one and in order, so a blank entry still takes
 * up a row. The styling is chosen by the alternative the variant holds.
 */
#include "app/verdrift_app/common/help_line.hpp"

#include "base/overloaded.hpp"

namespace verdrift::app::common {

tui::Line HelpLine::into_line() const {
  // There is one handler per alternative and no catch-all, so a new kind of entry does not compile
  // until it gets its own handler here.
  return std::visit(
      base::Overloaded{
          [](const Title& t) {
            return tui::Line::styled(
                t.text, tui::Style{}.set_fg(tui::NamedColor::LightCyan).add(tui::Modifier::Bold));
          },
          [](const Entry& e) {
            const tui::Style key =
                tui::Style{}.set_fg(tui::NamedColor::LightYellow).add(tui::Modifier::Bold);
            return tui::Line{tui::Span("  "), tui::Span(e.key, key), tui::Span("  "),
                             tui::Span(e.description)};
          },
          [](const Blank&) { return tui::Line{}; },
      },
      value_);
}

std::vector<tui::Line> help_lines(const std::vector<HelpLine>& entries) {
  std::vector<tui::Line> lines;
  lines.reserve(entries.size());
  for (const auto& entry : entries) lines.push_back(entry.into_line());
  return lines;
}

}  // namespace verdrift::app::common
