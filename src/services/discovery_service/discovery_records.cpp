/*
 * Gives a repository host its display text; any value but Gitlab reads "GitHub".
 */
#include "services/discovery_service/discovery_records.hpp"

namespace verdrift::services::discovery_service {

std::string display_text(Repository repository) {
  return repository == Repository::Gitlab ? "Gitlab" : "GitHub";
}

}  // namespace verdrift::services::discovery_service
