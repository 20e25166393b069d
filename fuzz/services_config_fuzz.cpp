// The services file reader, and the writer's round trip for whatever it accepts: writing the
// records and reading the text back must give the same records. A refusal must say why, and
// quote the file's text only with its control characters shown as pictures, since it is shown
// and logged. Adding a service to an accepted text keeps every old byte around one insertion.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "config/services_config_parser.hpp"
#include "config/services_config_writer.hpp"
#include "config/services_file_append.hpp"

namespace {

// C0 controls, DEL, and C1 controls in their UTF-8 form.
bool holds_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return true;
    }
  }
  return false;
}

// `after` is `before` with one piece of text put in somewhere.
bool is_one_insertion(std::string_view before, std::string_view after) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  const std::size_t rest = before.size() - prefix;
  return after.size() >= before.size() &&
         after.substr(after.size() - rest) == before.substr(prefix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verdrift::config;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto config = parse_services_config(text);
  if (!config) {
    if (config.error().empty() || holds_control_character(config.error())) __builtin_trap();
    return 0;
  }
  const auto written = serialize_services_config(*config);
  if (!written) return 0;  // text that is not UTF-8 is refused by the writer
  const auto again = parse_services_config(*written);
  if (!again || !(*again == *config)) __builtin_trap();
  const std::vector<ServiceConfigContract> added = {
      {"new: #1", "https://qa/new", "https://prod/new",
       GitlabRepositoryConfigContract{"https://gitlab.example.com", 7}}};
  const auto appended = with_services_appended(text, config->services, added);
  if (appended && appended->kept_every_byte && !is_one_insertion(text, appended->text)) {
    __builtin_trap();
  }
  return 0;
}
