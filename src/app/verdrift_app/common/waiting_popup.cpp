#include "app/verdrift_app/common/waiting_popup.hpp"

namespace verdrift::app::common {

PopupBox build_waiting_popup() {
  std::vector<tui::Line> body{
      tui::Line{}, tui::Line{}, tui::Line{"         Please wait!          "},
      tui::Line{}, tui::Line{},
  };
  return PopupBox(tui::Line(" Data is being retrieved... "), std::move(body),
                  tui::Style{}.set_fg(tui::NamedColor::Cyan).set_bg(tui::NamedColor::Black));
}

}  // namespace verdrift::app::common
