#pragma once

#include <string>
#include <vector>

#include "base/source_location.hpp"
#include "tui/buffer.hpp"

namespace verdrift::testing {

// The rows of a buffer as text (continuation cells add nothing; styles are ignored).
std::vector<std::string> buffer_lines(const tui::Buffer& buffer);

// Fails the current test, at `where`, when the buffer's rows are not exactly `expected`; the
// message shows every row side by side and marks the ones that differ. Styles are checked
// separately, at the cells that matter. Called through EXPECT_LINES(buffer, {rows...}).
void expect_lines(const tui::Buffer& buffer, const std::vector<std::string>& expected,
                  base::SourceLocation where);

}  // namespace verdrift::testing

#define EXPECT_LINES(buffer, ...) \
  ::verdrift::testing::expect_lines((buffer), __VA_ARGS__, VERDRIFT_HERE)
