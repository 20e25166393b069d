#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/verdrift_app/common/key_hints.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "tui/buffer.hpp"
#include "tui/text.hpp"

namespace verdrift::app::common {

// Draws a scrollable popup centred over the whole frame: `height_percent` of its rows and
// `width_percent` of its columns, cleared, framed in LightCyan with " title " at the top left
// and the `footer` hints at the bottom left (keys in green, shortened to the popup's width),
// the state's lines wrapped inside and scrolled by its offset.
void scrolling_popup(tui::Buffer& frame, std::string_view title,
                     const states::ScrollingPopupState& state, std::span<const KeyHint> footer,
                     std::uint16_t height_percent, std::uint16_t width_percent);

// The same popup over lines that change while it is open, scrolled by `scroll_offset`.
void scrolling_popup(tui::Buffer& frame, std::string_view title, std::span<const tui::Line> lines,
                     std::uint16_t scroll_offset, std::span<const KeyHint> footer,
                     std::uint16_t height_percent, std::uint16_t width_percent);

// The rows a scrolling popup of that size in `frame` has for its lines, and how far those
// lines, wrapped to its width, can be scrolled.
std::uint16_t scrolling_popup_max_offset(const tui::Rect& frame, std::span<const tui::Line> lines,
                                         std::uint16_t height_percent, std::uint16_t width_percent);

}  // namespace verdrift::app::common
