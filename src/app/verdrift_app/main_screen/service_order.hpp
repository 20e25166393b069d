#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/preferences.hpp"
#include "services/service.hpp"

namespace verdrift::app::main_screen {

// Favorites first, then the others; each part by lower-cased name compared byte by byte.
// Stable: services whose lower-cased names are equal keep their input order.
std::vector<services::Service> sort_services(const std::vector<services::Service>& services,
                                             const Preferences& preferences);

// The services list's order and search, over indices into the configured services so that
// a keystroke neither copies services nor sorts again: the order does not depend on the
// search, so filtering walks the sorted order and keeps what matches.
class ServiceOrder {
 public:
  ServiceOrder() = default;
  ServiceOrder(const std::vector<services::Service>& services, const Preferences& preferences);

  // After a favorite changed.
  void resort(const std::vector<services::Service>& services, const Preferences& preferences);

  // Indices of the services whose lower-cased name contains the lower-cased `query`, in
  // display order; every service for an empty query.
  [[nodiscard]] std::vector<std::size_t> filter(std::string_view query) const;

 private:
  std::vector<std::string> lowered_names_;
  std::vector<std::size_t> sorted_;
};

}  // namespace verdrift::app::main_screen
