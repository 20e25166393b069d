#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tui/layout.hpp"
#include "tui/text.hpp"

namespace verdrift::app::states {

// Reads the terminal's current size; nullopt when it cannot be read.
using TerminalSizeQuery = std::function<std::optional<tui::Size>()>;

// Asks the real terminal. Only the program's start passes it in, so that nothing built in a
// test depends on what its standard streams are.
TerminalSizeQuery terminal_size_query();

// Heights of the scrollable popups, in percent of the terminal's rows.
inline constexpr std::uint16_t kHelpPopupHeightPercent = 64;
inline constexpr std::uint16_t kAboutPopupHeightPercent = 48;

// A scrollable popup (help, About): its lines, built once, how far it is scrolled, and
// whether it is shown. `height_percent` is the popup's height, which bounds the scrolling.
class ScrollingPopupState {
 public:
  ScrollingPopupState(std::vector<tui::Line> lines, TerminalSizeQuery size_query,
                      std::uint16_t height_percent = kHelpPopupHeightPercent);

  [[nodiscard]] const std::vector<tui::Line>& lines() const { return lines_; }
  [[nodiscard]] std::uint16_t scroll_offset() const { return scroll_offset_; }
  [[nodiscard]] bool visible() const { return visible_; }

  // Shows the popup from its first line.
  void open();
  // Hides the popup; the offset stays.
  void close() { visible_ = false; }

  void arrow_up();
  void arrow_down();
  void page_up();
  void page_down();

  // The largest useful offset for `line_count` lines: the popup shows its height percent of
  // the terminal's rows less the two border rows; 0 when the terminal size cannot be read.
  [[nodiscard]] std::uint16_t max_scroll_offset(std::size_t line_count) const;

 private:
  void scroll_down_by_(std::uint16_t lines);

  std::vector<tui::Line> lines_;
  std::uint16_t scroll_offset_ = 0;
  bool visible_ = false;
  TerminalSizeQuery size_query_;
  std::uint16_t height_percent_;
};

}  // namespace verdrift::app::states
