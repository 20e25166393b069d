/*
 * Formats a chain of error messages as the outermost one followed by its causes.
 */
#include "app/report.hpp"

namespace verdrift::app {

std::string Report::render() const {
  std::string out = chain_.front();
  if (chain_.size() == 1) return out;
  out += "\n\nCaused by:";
  // A single cause stands unnumbered; two are listed as 0 and 1.
  const bool numbered = chain_.size() > 2;
  for (std::size_t i = 1; i < chain_.size(); ++i) {
    out += "\n    ";
    if (numbered) out += std::to_string(i - 1) + ": ";
    out += chain_[i];
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Report& report) { return out << report.render(); }

}  // namespace verdrift::app
