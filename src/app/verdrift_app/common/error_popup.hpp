#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/verdrift_app/common/popup_box.hpp"

namespace verdrift::app::common {

// A failure to show the user until the next key.
struct ErrorPopup {
  std::string title;
  std::string message;
  // Why, in one line, when known.
  std::optional<std::string> reason{};
  // More lines below the reason (a link, wrapped whole).
  std::vector<std::string> details{};
  // What the keys do, in place of "Press any key to continue...".
  std::optional<std::string> keys{};
};

// LightRed on Black: the title padded by three spaces, the message underlined, the reason
// below it when there is one, and the hint " Press any key to continue... ".
PopupBox draw_error_popup(const ErrorPopup& error);

}  // namespace verdrift::app::common
