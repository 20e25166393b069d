/*
 * Joins the messages of an error chain into one text, outermost first; front() relies on the
 * constructor having stored a message.
 */
#include "base/error_chain.hpp"

namespace verdrift::base {

std::string ErrorChain::render() const {
  std::string out = chain_.front();
  if (chain_.size() == 1) return out;
  out += "\n\nCaused by:";
  // Three messages number their causes 0 and 1; a single cause gets no number.
  const bool numbered = chain_.size() > 2;
  for (std::size_t i = 1; i < chain_.size(); ++i) {
    out += "\n    ";
    if (numbered) out += std::to_string(i - 1) + ": ";
    out += chain_[i];
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const ErrorChain& chain) {
  return out << chain.render();
}

}  // namespace verdrift::base
