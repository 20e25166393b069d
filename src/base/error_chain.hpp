#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace verdrift::base {

// An error that ends the program: the outermost context first, then each cause.
class ErrorChain {
 public:
  explicit ErrorChain(std::string message) { chain_.push_back(std::move(message)); }

  // Puts a context message in front ("run failed").
  ErrorChain& context(std::string message) & {
    chain_.insert(chain_.begin(), std::move(message));
    return *this;
  }
  ErrorChain&& context(std::string message) && { return std::move(context(std::move(message))); }

  const std::vector<std::string>& chain() const { return chain_; }

  // "run failed\n\nCaused by:\n    cannot read the file" (numbered when several causes).
  std::string render() const;

 private:
  std::vector<std::string> chain_;
};

std::ostream& operator<<(std::ostream& out, const ErrorChain& chain);

}  // namespace verdrift::base
