/*
 * Loads a test fixture whole into a string, throwing with the full path when the file cannot be
 * opened.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace verdrift::testing {

// Reads tests/fixtures/<relative> from the source tree.
inline std::string read_fixture(std::string_view relative) {
  const std::string path =
      std::string(VERDRIFT_SOURCE_DIR) + "/tests/fixtures/" + std::string(relative);
  // Binary mode keeps line endings as stored on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace verdrift::testing
