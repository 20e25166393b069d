// Cost of one frame of the interface: widgets drawn into a 200x60 buffer, then compared with
// the previous frame (and, in the second case, turned into terminal output).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tui/ansi_writer.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/widgets/block.hpp"
#include "tui/widgets/list.hpp"
#include "tui/widgets/paragraph.hpp"

namespace {

using namespace verdrift::tui;           // benchmark brevity
using namespace verdrift::tui::widgets;  // benchmark brevity

// Shared by the service list and the commit list, so both selected rows restyle in the same way
// when the selection moves.
const Style kHighlight =
    Style{}.set_fg(colors::rgb(129, 199, 132)).set_bg(colors::rgb(97, 97, 97)).add(Modifier::Bold);

// The text make_widgets builds from. Both benchmarks pass it as a temporary that is gone once the
// widgets exist, so a widget must not keep a reference into it.
struct Screen {
  std::vector<ListItem> services;
  std::vector<ListItem> commits;
  Text status;
  Text help;
};

// The content is fixed, with nothing random or read from outside, so every run draws the same
// frames and its figures can be compared with earlier ones.
Screen make_screen() {
  Screen s;
  // Rows 0, 7, 14 and so on up to 77 begin with a star, 12 of the 80, so the list mixes plain
  // ASCII names with a multi-byte character that takes two columns.
  for (int i = 0; i < 80; ++i)
    s.services.emplace_back((i % 7 == 0 ? "\u2B50 " : "") + std::string("payment-service-") +
                            std::to_string(i));
  // Seven spans a row, three of them styled, so drawing one commit switches style several times.
  // The count must stay above 78, the highest commit row draw selects.
  for (int i = 0; i < 120; ++i) {
    s.commits.emplace_back(Line{
        Span("["), Span("Jane Doe", Style{}.set_fg(NamedColor::LightBlue)), Span("] - "),
        Span("Fix the retry loop of the settlement job number " + std::to_string(i),
             Style{}.set_fg(NamedColor::LightYellow).add(Modifier::Italic)),
        Span(" ("), Span("a1b2c3d", Style{}.set_fg(NamedColor::LightGreen).add(Modifier::Bold)),
        Span(")")});
  }
  const Style cyan = Style{}.set_fg(NamedColor::Cyan);
  const Style value = Style{}.set_fg(NamedColor::LightYellow).add(Modifier::Bold);
  s.status = Text{
      Line{Span("Service: ", cyan), Span("payment-service-3", value)},
      Line{
          Span("Main/Master: ", cyan), Span("9f8e7d6c", value),
          Span(
              " \u26A0\uFE0F Service deployed in QA is not the latest version in Main/Master \u26A0\uFE0F",
              Style{}.set_fg(NamedColor::LightRed).add(Modifier::Bold))},
      Line{Span("QA: ", cyan), Span("1a2b3c4d", value)},
      Line{Span("Production: ", cyan), Span("5e6f7a8b", value)}};
  // The sentence is 56 characters with its trailing space, so 40 of them make 2240, far wider than
  // the 200 columns: both paragraphs showing this text have real wrapping to do.
  std::string words;
  for (int i = 0; i < 40; ++i) words += "Verdrift compares service versions across environments. ";
  s.help = Text{Line("  Keys"), Line(words), Line(""), Line(words)};
  return s;
}

// Widgets are values and rendering does not consume them, so the frame's widgets are built
// once: the figures are the toolkit's drawing and diffing, not the copying of the rows.
struct Widgets {
  Paragraph header;
  Paragraph intro;
  List services;
  Paragraph status;
  List commits;
  Paragraph help;
};

Widgets make_widgets(const Screen& s) {
  return Widgets{
      Paragraph(Line("Verdrift").centered())
          .block(Block().borders(Borders::Top | Borders::Left | Borders::Right)),
      Paragraph(s.help).wrap().block(Block().borders(Borders::Left | Borders::Right)),
      List(s.services)
          .block(Block()
                     .borders(Borders::Top | Borders::Bottom | Borders::Left)
                     .title(Line("Services").centered()))
          .highlight_symbol("> ")
          .highlight_style(kHighlight),
      Paragraph(s.status).block(Block()
                                    .borders(Borders::Top | Borders::Left | Borders::Right)
                                    .title(Line("Status").centered())),
      List(s.commits)
          .block(Block::bordered().title(Line("Git").centered()))
          .highlight_symbol("> ")
          .highlight_style(kHighlight),
      Paragraph(s.help).wrap().scroll(1).block(
          Block::bordered().title(" Help ").border_style(Style{}.set_fg(NamedColor::LightCyan))),
  };
}

// Draws a whole frame from nothing, back to front: background, header, columns, then the popup
// over them. The reset matters because the buffer passed in by the loops still holds an older
// frame. Callers pass 0 to 39 as the selection.
void draw(const Widgets& w, Buffer& buffer, std::size_t highlighted) {
  buffer.reset();
  const Rect area = buffer.area();
  buffer.set_style(area, Style{}.set_bg(colors::rgb(0, 0, 0)));
  const auto rows =
      Layout::vertical({Constraint::length(1), Constraint::length(5), Constraint::percentage(100)})
          .split(area);
  w.header.render(rows[0], buffer);
  w.intro.render(rows[1], buffer);
  const auto columns =
      Layout::horizontal({Constraint::min(40), Constraint::percentage(80)}).split(rows[2]);
  // Both list states are new on each call, so no scroll position carries over from the last frame
  // and the same selection gives the same picture.
  ListState services;
  services.select(highlighted);
  w.services.render(columns[0], buffer, services);
  const auto right =
      Layout::vertical({Constraint::length(5), Constraint::percentage(100)}).split(columns[1]);
  w.status.render(right[0], buffer);
  ListState commits;
  // Twice the service row, so the commit selection moves two rows a frame: 39 gives 78, still
  // within the 120 commits.
  commits.select(highlighted * 2);
  w.commits.render(right[1], buffer, commits);
  // A wrapped popup over the middle.
  const Rect popup = centered_rect(62, 64, area);
  // Puts the popup's cells back to the default first; otherwise list text would show through
  // wherever the help paragraph writes nothing.
  buffer.fill(popup, Cell{});
  w.help.render(popup, buffer);
}

void BM_DrawAndDiffFrame(benchmark::State& state) {
  const Widgets screen = make_widgets(make_screen());
  Buffer previous(Rect{0, 0, 200, 60});
  Buffer next(Rect{0, 0, 200, 60});
  // Drawn before timing starts, so the first measured diff is against a full frame and not a blank
  // buffer.
  draw(screen, previous, 0);
  std::size_t frame = 0;
  for (auto _ : state) {
    // The selection runs 1, 2, up to 39, then 0 again, so it differs from the previous frame's
    // every time and the diff has changes to find.
    draw(screen, next, ++frame % 40);
    std::size_t changed = 0;
    // Walks every update and feeds the sum to DoNotOptimize, so the compiler cannot drop the diff
    // as unused.
    for (const CellUpdate& u : diff(previous, next)) changed += u.width;
    benchmark::DoNotOptimize(changed);
    // The frame just drawn becomes the one to compare with, and the older buffer is drawn over
    // next, without copying or allocating cells.
    std::swap(previous, next);
  }
}
// Runs the benchmark ten times and prints only the summary rows, such as mean, median and
// deviation.
BENCHMARK(BM_DrawAndDiffFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_DrawDiffAndEncodeFrame(benchmark::State& state) {
  const Widgets screen = make_widgets(make_screen());
  Buffer previous(Rect{0, 0, 200, 60});
  Buffer next(Rect{0, 0, 200, 60});
  draw(screen, previous, 0);
  // Writer and string live outside the loop, so their setup is not timed.
  AnsiWriter writer(ColorMode::TrueColor);
  std::string out;
  std::size_t frame = 0;
  for (auto _ : state) {
    draw(screen, next, ++frame % 40);
    // Empties the text but normally keeps its memory, so later frames seldom allocate.
    out.clear();
    writer.write_frame(diff(previous, next), out);
    benchmark::DoNotOptimize(out.data());
    std::swap(previous, next);
  }
}
BENCHMARK(BM_DrawDiffAndEncodeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
