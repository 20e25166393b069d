#pragma once

#include <source_location>
#include <string>
#include <vector>

#include "tui/buffer.hpp"

namespace verdrift::testing {

// The rows of a buffer as text (continuation cells add nothing; styles are ignored).
std::vector<std::string> buffer_lines(const tui::Buffer& buffer);

// Fails the current test, at the caller's line, when the buffer's rows are not exactly
// `expected`; the message shows every row side by side and marks the ones that differ.
// Styles are checked separately, at the cells that matter.
void expect_lines(const tui::Buffer& buffer, const std::vector<std::string>& expected,
                  std::source_location where = std::source_location::current());

}  // namespace verdrift::testing
