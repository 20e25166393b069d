#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verdrift::self_update {

// A semantic version: MAJOR.MINOR.PATCH, an optional pre-release after `-` and optional build
// metadata after `+`, which takes no part in the order.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers

  bool is_pre_release() const { return !pre_release.empty(); }
  // "1.2.3" or "1.2.3-rc.1", without build metadata.
  std::string text() const;

  // Precedence: numbers compared numerically, a pre-release below its release, pre-release
  // identifiers one by one (numeric below alphanumeric, fewer below more).
  friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
  friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) {
    return std::is_eq(a <=> b);
  }
};

// Reads a version; a leading `v` (as in release tags) is allowed. Leading zeros in numbers
// and empty identifiers are refused.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace verdrift::self_update
