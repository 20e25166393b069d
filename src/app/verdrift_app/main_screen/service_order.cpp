/*
 * Orders services with favorites first and filters them by name, working on indices into the
 * caller's vector. Names are lower-cased once at construction and kept beside the sorted indices,
 * so a later resort or search reuses them. The stored indices mean something only against the same
 * services in the same positions.
 */
#include "app/verdrift_app/main_screen/service_order.hpp"

#include <algorithm>
#include <numeric>

#include "unicode/utf8.hpp"

namespace verdrift::app::main_screen {

namespace {

std::vector<std::size_t> sorted_indices(const std::vector<services::Service>& services,
                                        const std::vector<std::string>& lowered_names,
                                        const Preferences& preferences) {
  // With beta, Alpha and gamma at 0, 1 and 2 and gamma a favorite, favorites holds {2} and others
  // {0, 1}; sorting turns others into {1, 0}, and the joined result is {2, 1, 0}.
  std::vector<std::size_t> favorites;
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < services.size(); ++i) {
    (preferences.is_favorite(services[i].name) ? favorites : others).push_back(i);
  }
  // std::string compares as unsigned bytes, which is UTF-8 code point order.
  const auto by_name = [&](std::size_t a, std::size_t b) {
    return lowered_names[a] < lowered_names[b];
  };
  std::stable_sort(favorites.begin(), favorites.end(), by_name);
  std::stable_sort(others.begin(), others.end(), by_name);
  favorites.insert(favorites.end(), others.begin(), others.end());
  return favorites;
}

std::vector<std::string> lowered(const std::vector<services::Service>& services) {
  std::vector<std::string> names;
  names.reserve(services.size());
  for (const auto& service : services) names.push_back(unicode::to_lowercase(service.name));
  return names;
}

}  // namespace

std::vector<services::Service> sort_services(const std::vector<services::Service>& services,
                                             const Preferences& preferences) {
  std::vector<services::Service> out;
  out.reserve(services.size());
  for (std::size_t i : sorted_indices(services, lowered(services), preferences)) {
    out.push_back(services[i]);
  }
  return out;
}

ServiceOrder::ServiceOrder(const std::vector<services::Service>& services,
                           const Preferences& preferences)
    : lowered_names_(lowered(services)),
      sorted_(sorted_indices(services, lowered_names_, preferences)) {}

// Only the favorites may differ from construction: the lower-cased names are not rebuilt, so an
// added, removed or moved service would be sorted by another's name or index past the end.
void ServiceOrder::resort(const std::vector<services::Service>& services,
                          const Preferences& preferences) {
  sorted_ = sorted_indices(services, lowered_names_, preferences);
}

std::vector<std::size_t> ServiceOrder::filter(std::string_view query) const {
  if (query.empty()) return sorted_;
  const std::string needle = unicode::to_lowercase(query);
  std::vector<std::size_t> kept;
  for (std::size_t i : sorted_) {
    // A match anywhere in the name counts: "AM" becomes "am" and finds gamma.
    if (lowered_names_[i].find(needle) != std::string::npos) kept.push_back(i);
  }
  return kept;
}

}  // namespace verdrift::app::main_screen
