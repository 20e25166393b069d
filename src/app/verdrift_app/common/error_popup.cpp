/*
 * Turns an error into a PopupBox without drawing it; the caller renders the result. The box is
 * sized from these body lines, so each optional line makes it taller and a long one makes it
 * wider.
 */
#include "app/verdrift_app/common/error_popup.hpp"

namespace verdrift::app::common {

PopupBox draw_error_popup(const ErrorPopup& error) {
  std::vector<tui::Line> body{
      tui::Line{tui::Span(" "),
                tui::Span(error.message, tui::Style{}.add(tui::Modifier::Underlined)),
                tui::Span(" ")},
  };
  if (error.reason) body.push_back(tui::Line{" " + *error.reason + " "});
  for (const auto& detail : error.details) body.push_back(tui::Line{" " + detail + " "});
  // An empty line sets the key hint apart from the message.
  body.emplace_back();
  body.push_back(tui::Line{" " + error.keys.value_or("Press any key to continue...") + " "});
  return PopupBox(tui::Line("   " + error.title + "   "), std::move(body),
                  tui::Style{}.set_fg(tui::NamedColor::LightRed).set_bg(tui::NamedColor::Black));
}

}  // namespace verdrift::app::common
