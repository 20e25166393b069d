#include "app/verdrift_app/common/waiting_popup.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verdrift::app::common {

namespace {
// One turn of a braille spinner: each glyph one column wide.
constexpr std::array<std::string_view, 10> kSpinner{"⠋", "⠙", "⠹", "⠸", "⠼",
                                                    "⠴", "⠦", "⠧", "⠇", "⠏"};
// Ticks per spinner step: about ten steps a second at the main loop's 16 ms tick.
constexpr std::uint64_t kTicksPerStep = 6;
}  // namespace

PopupBox build_waiting_popup(std::uint64_t frame) {
  std::string wait = "       ";
  wait += kSpinner[(frame / kTicksPerStep) % kSpinner.size()];
  wait += " Please wait!          ";
  std::vector<tui::Line> body{
      tui::Line{}, tui::Line{}, tui::Line{std::move(wait)}, tui::Line{}, tui::Line{},
  };
  return PopupBox(tui::Line(" Data is being retrieved... "), std::move(body),
                  tui::Style{}.set_fg(tui::NamedColor::Cyan).set_bg(tui::NamedColor::Black));
}

}  // namespace verdrift::app::common
