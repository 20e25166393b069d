#pragma once

#include <cstdint>

#include "app/verdrift_app/common/popup_box.hpp"

namespace verdrift::app::common {

// Cyan on Black: " Data is being retrieved... " over "Please wait!", beside a spinner that
// turns with the main loop's ticks (`frame`), so that the user sees time pass.
PopupBox build_waiting_popup(std::uint64_t frame = 0);

}  // namespace verdrift::app::common
