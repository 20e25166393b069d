#pragma once

#include "app/verdrift_app/common/popup_box.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::main_screen::ui {

// "Copied to clipboard!" over " Press any key to continue ", Cyan on Black.
common::PopupBox build_copied_popup();

// The notice shown when no services are configured: 56 x 16, centred in the frame.
class FirstTimePopup {
 public:
  void render(const tui::Rect& area, tui::Buffer& buffer) const;
};

}  // namespace verdrift::app::main_screen::ui
