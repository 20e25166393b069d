/*
 * Maps the configuration error codes to fixed text: to_string gives a sentence, debug_name gives
 * the enumerator's name, and streaming an error prints that name. The returned views point at
 * string literals, so they stay valid for the whole run.
 */
#include "client/service_config/service_config_client_error.hpp"

namespace verdrift::client::service_config {

std::string_view to_string(ServiceConfigClientError error) {
  switch (error) {
    case ServiceConfigClientError::ReadingError:
      return "Error while reading configuration file";
    case ServiceConfigClientError::ParsingError:
      return "Error while deserializing configuration";
    case ServiceConfigClientError::SerializingError:
      return "Error while serializing configuration";
    case ServiceConfigClientError::WritingError:
      return "Error while writing configuration file";
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new enumerator is not handled.
  return "Error while reading configuration file";
}

std::string_view debug_name(ServiceConfigClientError error) {
  switch (error) {
    case ServiceConfigClientError::ReadingError:
      return "ReadingError";
    case ServiceConfigClientError::ParsingError:
      return "ParsingError";
    case ServiceConfigClientError::SerializingError:
      return "SerializingError";
    case ServiceConfigClientError::WritingError:
      return "WritingError";
  }
  return "ReadingError";
}

std::ostream& operator<<(std::ostream& out, ServiceConfigClientError error) {
  return out << debug_name(error);
}

}  // namespace verdrift::client::service_config
