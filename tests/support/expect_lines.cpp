/*
 * Turns a buffer into rows of text and compares them with the expected rows. On a mismatch it adds
 * a failure that does not stop the test, reported at the caller's location.
 */
#include "support/expect_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace verdrift::testing {

std::vector<std::string> buffer_lines(const tui::Buffer& buffer) {
  const tui::Rect area = buffer.area();
  std::vector<std::string> rows;
  rows.reserve(area.height);
  // Starts at the area's own origin, which need not be 0, so the first string is the row at
  // area.y.
  for (std::uint16_t y = area.y; y < area.bottom(); ++y) {
    std::string row;
    for (std::uint16_t x = area.x; x < area.right(); ++x) row += buffer.at(x, y).symbol;
    rows.push_back(std::move(row));
  }
  return rows;
}

void expect_lines(const tui::Buffer& buffer, const std::vector<std::string>& expected,
                  base::SourceLocation where) {
  const std::vector<std::string> actual = buffer_lines(buffer);
  if (actual == expected) return;
  std::ostringstream out;
  out << "buffer " << tui::to_string(buffer.area()) << " differs from the expected "
      << expected.size() << " rows (! marks a differing row):\n";
  // Runs to the longer list, so missing and extra rows show too: with 3 actual and 2 expected
  // rows, row 2 is marked and its expected text reads (none).
  const std::size_t rows = std::max(actual.size(), expected.size());
  for (std::size_t i = 0; i < rows; ++i) {
    const bool has_actual = i < actual.size();
    const bool has_expected = i < expected.size();
    const bool same = has_actual && has_expected && actual[i] == expected[i];
    out << (same ? "  " : "! ") << "row " << i << "\n";
    out << "    actual:   " << (has_actual ? "\"" + actual[i] + "\"" : "(none)") << "\n";
    if (!same)
      out << "    expected: " << (has_expected ? "\"" + expected[i] + "\"" : "(none)") << "\n";
  }
  ADD_FAILURE_AT(where.file, where.line) << out.str();
}

}  // namespace verdrift::testing
