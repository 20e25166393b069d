// The preferences reader, and the round trip of whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/preferences.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verdrift::app;
  const auto favorites =
      parse_preferences(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!favorites) return 0;
  const auto again = parse_preferences(serialize_preferences(*favorites));
  if (!again || !(*again == *favorites)) __builtin_trap();
  return 0;
}
