#pragma once

#include <vector>

#include "services/service.hpp"

namespace verdrift::services::discovery_service::sink {

// Where the services chosen in the wizard end up.
class Sink {
 public:
  virtual ~Sink() = default;
  // True once the services are stored; the cause of a failure is logged, not returned.
  [[nodiscard]] virtual bool write(std::vector<services::Service> services) const = 0;
};

}  // namespace verdrift::services::discovery_service::sink
