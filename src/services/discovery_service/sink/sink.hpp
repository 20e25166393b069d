#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/service.hpp"

namespace verdrift::services::discovery_service::sink {

// The previous file, copied beside it because a save could not keep its text as it was.
struct KeptCopy {
  std::string path;
  std::string why;
  bool operator==(const KeptCopy&) const = default;
};

// What a save did beyond adding the services, for the user to be told.
struct SinkReceipt {
  std::optional<KeptCopy> previous_file;
  bool operator==(const SinkReceipt&) const = default;
};

// Where the services chosen in the wizard end up.
class Sink {
 public:
  virtual ~Sink() = default;
  // The receipt once the services are stored; none on failure, whose cause is logged.
  [[nodiscard]] virtual std::optional<SinkReceipt> write(
      std::vector<services::Service> services) const = 0;
};

}  // namespace verdrift::services::discovery_service::sink
