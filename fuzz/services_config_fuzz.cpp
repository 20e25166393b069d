// The services file reader, and the writer's round trip for whatever it accepts: writing the
// records and reading the text back must give the same records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/service_config/services_config_parser.hpp"
#include "client/service_config/services_config_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verdrift::client::service_config;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto config = parse_services_config(text);
  if (!config) {
    if (config.error().empty()) __builtin_trap();
    return 0;
  }
  const auto written = serialize_services_config(*config);
  if (!written) return 0;  // text that is not UTF-8 is refused by the writer
  const auto again = parse_services_config(*written);
  if (!again || !(*again == *config)) __builtin_trap();
  return 0;
}
