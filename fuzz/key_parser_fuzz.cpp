// Terminal bytes into keys, fed in pieces: the first byte sets the size of the pieces, so a
// sequence split across reads is tried too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tui/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  verdrift::tui::InputParser parser;
  while (!bytes.empty()) {
    const std::size_t n = std::min(piece, bytes.size());
    (void)parser.feed(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
  (void)parser.on_timeout();
  if (parser.has_pending()) __builtin_trap();  // quiet means nothing is held back
  return 0;
}
