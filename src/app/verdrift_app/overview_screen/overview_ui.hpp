#pragma once

#include <cstddef>
#include <string>

#include "app/verdrift_app/model/release_overview.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"

namespace verdrift::app::overview_screen::ui {

// `text` cut to `width` columns (ending in "…" when cut) and padded with spaces to it.
std::string fit_to_width(std::string_view text, std::size_t width);
// The same, but a cut keeps the end ("…" first): the Pipeline column's steps nearest
// production.
std::string fit_to_width_from_right(std::string_view text, std::size_t width);

// The release overview, drawn over the main window in `area`; answers say how old they are
// at `now`.
void draw_release_overview(tui::Buffer& frame, const model::ReleaseOverview& overview,
                           const tui::Rect& area, common::WallClock::time_point now);

}  // namespace verdrift::app::overview_screen::ui
