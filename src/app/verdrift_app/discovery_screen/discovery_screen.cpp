#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"

#include <utility>

namespace verdrift::app::discovery_screen {

DiscoveryScreen::DiscoveryScreen(AsyncTaskEventSender sender,
                                 std::shared_ptr<platform::Clipboard> clipboard)
    : sender_(std::move(sender)), clipboard_(std::move(clipboard)) {}

void DiscoveryScreen::manage_event(const Action& /*action*/) {}

void DiscoveryScreen::reset() {}

}  // namespace verdrift::app::discovery_screen
