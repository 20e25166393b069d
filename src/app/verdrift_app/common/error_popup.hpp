#pragma once

#include <string>

#include "app/verdrift_app/common/popup_box.hpp"

namespace verdrift::app::common {

// A failure to show the user until the next key.
struct ErrorPopup {
  std::string title;
  std::string message;
};

// LightRed on Black: the title padded by three spaces, the message underlined, and the hint
// " Click any button to continue... ".
PopupBox draw_error_popup(const ErrorPopup& error);

}  // namespace verdrift::app::common
