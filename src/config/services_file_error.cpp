/*
 * Gives each kind of services file failure two fixed texts: a sentence for people, and the bare
 * enumerator name, which stream output and the log causes use.
 */
#include "config/services_file_error.hpp"

namespace verdrift::config {

std::string_view to_string(ServicesFileError error) {
  switch (error) {
    case ServicesFileError::ReadingError:
      return "Error while reading configuration file";
    case ServicesFileError::ParsingError:
      return "Error while deserializing configuration";
    case ServicesFileError::SerializingError:
      return "Error while serializing configuration";
    case ServicesFileError::WritingError:
      return "Error while writing configuration file";
  }
  // Reached only by a value outside the enumerators, which reads as a reading error; the switch
  // has no default, so compilers that warn about unhandled enumerators can point here.
  return "Error while reading configuration file";
}

std::string_view debug_name(ServicesFileError error) {
  switch (error) {
    case ServicesFileError::ReadingError:
      return "ReadingError";
    case ServicesFileError::ParsingError:
      return "ParsingError";
    case ServicesFileError::SerializingError:
      return "SerializingError";
    case ServicesFileError::WritingError:
      return "WritingError";
  }
  return "ReadingError";
}

std::ostream& operator<<(std::ostream& out, ServicesFileError error) {
  return out << debug_name(error);
}

}  // namespace verdrift::config
