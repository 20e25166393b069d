#include "app/verdrift_app/common/help_line.hpp"

namespace verdrift::app::common {

namespace {
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

tui::Line HelpLine::into_line() const {
  return std::visit(
      Overloaded{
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
