#pragma once

#include "app/verdrift_app/common/popup_box.hpp"

namespace verdrift::app::common {

// Cyan on Black: " Data is being retrieved... " over "Please wait!".
PopupBox build_waiting_popup();

}  // namespace verdrift::app::common
