/*
 * Gives the text shown for the wizard's selectable values: a fixed format name, or the name held
 * by the wrapped record.
 */
#include "app/verdrift_app/discovery_screen/discovery_screen_types.hpp"

namespace verdrift::app::discovery_screen {

std::string display_text(SaveAsOption /*option*/) { return "Yaml"; }

std::string display_text(const GroupSelection& selection) { return selection.group.name; }

std::string display_text(const ServiceSelection& selection) { return selection.service.name; }

}  // namespace verdrift::app::discovery_screen
