#pragma once

#include <cstdint>
#include <string_view>

namespace verdrift::app::discovery_screen {

// What is wrong with a version URL template, worst first.
enum class TemplateProblem : std::uint8_t {
  None,
  Blank,
  NotHttpUrl,     // not an absolute http(s) URL: refused
  NoPlaceholder,  // no {servicename}: every service would share one URL, allowed with a warning
};

TemplateProblem check_template(std::string_view url_template);

// The two templates give every service the same URL (white space around them aside).
bool same_template(std::string_view first, std::string_view second);

// Whether a template with this problem may be saved.
constexpr bool can_save(TemplateProblem problem) {
  return problem == TemplateProblem::None || problem == TemplateProblem::NoPlaceholder;
}

}  // namespace verdrift::app::discovery_screen
