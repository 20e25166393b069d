/*
 * Moves text over 15 bytes into a heap block the symbol owns.
 */
#include "tui/symbol.hpp"

namespace verdrift::tui {

void Symbol::init_heap_(std::string_view text) {
  // Allocated first: if new throws, the symbol is unchanged.
  char* data = new char[text.size()];
  std::copy_n(text.data(), text.size(), data);
  const auto size = static_cast<std::uint32_t>(text.size());
  std::memset(raw_, 0, sizeof raw_);
  std::memcpy(raw_, &data, sizeof data);
  std::memcpy(raw_ + sizeof data, &size, sizeof size);
  size_ = kHeap;
}

}  // namespace verdrift::tui
