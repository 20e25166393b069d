/*
 * Supplies the text of the wizard's help popup as titled groups of keys and descriptions, which
 * DiscoveryScreen turns into popup lines when it builds its fields. The text is not derived from
 * the key handling, so a binding changed there has to be changed here too.
 */
#include "app/verdrift_app/discovery_screen/discovery_help.hpp"

namespace verdrift::app::discovery_screen {

std::vector<common::HelpLine> discovery_help_lines() {
  using common::HelpLine;
  // The entries are listed in display order, with blank lines between the groups.
  return {
      HelpLine::title("Global"),
      HelpLine::entry("H or ?", "show or close this help window"),
      HelpLine::entry("F1", "show or close About"),
      HelpLine::entry("Esc", "close the wizard, or exit during first-time setup"),
      HelpLine::blank(),
      HelpLine::title("Focus navigation"),
      HelpLine::entry("Tab", "move to the next field"),
      HelpLine::entry("Shift+Tab", "move to the previous field"),
      HelpLine::blank(),
      HelpLine::title("Dropdowns"),
      HelpLine::entry("Enter", "open or confirm the highlighted choice"),
      HelpLine::entry("Up/Down", "move through choices"),
      HelpLine::blank(),
      HelpLine::title("Group and service lists"),
      HelpLine::entry("Up/Down", "move through items"),
      HelpLine::entry("Enter", "select or deselect the highlighted item"),
  };
}

}  // namespace verdrift::app::discovery_screen
