// Any text drawn into a buffer: the first bytes place it, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tui/buffer.hpp"
#include "tui/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verdrift::tui;
  if (size < 3) return 0;
  const auto width = static_cast<std::uint16_t>(data[0] % 40);
  const auto x = static_cast<std::uint16_t>(data[1] % 48);
  const auto max_width = static_cast<std::size_t>(data[2] % 50);
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
  Buffer buffer(Rect(2, 1, width, 3));
  (void)buffer.set_stringn(x, 2, text, max_width, Style{});
  (void)buffer.set_line(0, 1, Line(std::string(text)), max_width);
  (void)display_width(text);
  return 0;
}
