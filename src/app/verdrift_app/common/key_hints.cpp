/*
 * Fits key hints into a given width by building candidate lines from fullest to shortest and
 * returning the first that fits. Measuring the finished line counts separators and padding too.
 */
#include "app/verdrift_app/common/key_hints.hpp"

#include <string>
#include <vector>

namespace verdrift::app::common {

namespace {

constexpr std::string_view kSeparator = " \u2500 ";

// The line with the first `shown` hints, of which the first `described` keep their text.
tui::Line build(std::span<const KeyHint> hints, std::size_t shown, std::size_t described,
                const KeyHintLook& look) {
  std::vector<tui::Span> spans;
  if (look.padded) spans.emplace_back(" ");
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) spans.emplace_back(std::string(kSeparator));
    spans.emplace_back(std::string(hints[i].key), look.key);
    if (i < described) {
      std::string description = " ";
      description += hints[i].description;
      spans.emplace_back(std::move(description), look.description);
    }
  }
  if (look.padded) spans.emplace_back(" ");
  return tui::Line(std::move(spans));
}

}  // namespace

tui::Line key_hint_line(std::span<const KeyHint> hints, std::size_t width,
                        const KeyHintLook& look) {
  // The test runs before the decrement, so three hints are tried with 3, 2, 1 and 0 descriptions,
  // and the unsigned counter is never used after wrapping.
  for (std::size_t described = hints.size() + 1; described-- > 0;) {
    tui::Line line = build(hints, hints.size(), described, look);
    if (line.width() <= width) return line;
  }
  // Starts at one hint fewer, since all keys without descriptions have just failed.
  for (std::size_t shown = hints.size(); shown-- > 0;) {
    tui::Line line = build(hints, shown, 0, look);
    if (line.width() <= width) return line;
  }
  // Reached when even the two padding spaces are too wide.
  return {};
}

KeyHintLook screen_hint_look() {
  return {.key = tui::Style{},
          .description = tui::Style{}.set_fg(tui::NamedColor::Blue).add(tui::Modifier::Bold),
          .padded = false};
}

}  // namespace verdrift::app::common
