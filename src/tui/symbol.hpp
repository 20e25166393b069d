#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

namespace verdrift::tui {

// The bytes of one grapheme cluster as stored in a cell. Up to 15 bytes (every character
// and nearly every cluster) live inline, longer clusters on the heap. Sixteen bytes with an
// alignment of one keep a cell small, and a frame is a large array of cells that is reset,
// written and compared every tick.
//
// The sixteen bytes are canonical: unused inline bytes are always zero, so two symbols are
// equal when their bytes are (or, both on the heap, when their texts are).
class Symbol {
 public:
  Symbol() noexcept : Symbol(' ') {}
  explicit Symbol(char c) noexcept { set_char(c); }
  Symbol(std::string_view text) { init_(text); }                // implicit, like std::string
  Symbol(const char* text) : Symbol(std::string_view(text)) {}  // implicit by design
  Symbol(const Symbol& other) { copy_(other); }
  Symbol(Symbol&& other) noexcept { take_(other); }
  Symbol& operator=(const Symbol& other) {
    if (this != &other) {
      release_();
      copy_(other);
    }
    return *this;
  }
  Symbol& operator=(Symbol&& other) noexcept {
    if (this != &other) {
      release_();
      take_(other);
    }
    return *this;
  }
  Symbol& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  Symbol& operator=(const char* text) { return *this = std::string_view(text); }
  ~Symbol() { release_(); }

  // One byte, the most common symbol by far.
  void set_char(char c) noexcept {
    release_();
    raw_[0] = c;
    std::memset(raw_ + 1, 0, kInline - 1);
    size_ = 1;
  }
  void assign(std::string_view text) {
    if (size_ != kHeap) {
      init_(text);
      return;
    }
    Symbol fresh(text);  // before the old block goes: `text` may lie in it
    *this = std::move(fresh);
  }
  void clear() noexcept {
    release_();
    store_inline_(nullptr, 0);
  }

  std::string_view view() const noexcept {
    if (size_ != kHeap) return {raw_, size_};
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::memcpy(&data, raw_, sizeof data);
    std::memcpy(&size, raw_ + sizeof data, sizeof size);
    return {data, size};
  }
  operator std::string_view() const noexcept { return view(); }  // implicit by design
  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return view().size(); }

  friend bool operator==(const Symbol& a, const Symbol& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const Symbol& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const Symbol& a, const char* b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const Symbol& s) { return out << s.view(); }

 private:
  static constexpr std::size_t kInline = 15;
  static constexpr std::uint8_t kHeap = 0xFF;

  // Writes every byte, so the unused ones are zero. Stores only: building the bytes elsewhere
  // and copying them would read back stores still in flight, which stalls.
  // `text` may be this symbol's own bytes.
  void store_inline_(const char* text, std::size_t size) noexcept {
    if (size > 0) std::memmove(raw_, text, size);  // not with the null of an empty view
    std::memset(raw_ + size, 0, kInline - size);
    size_ = static_cast<std::uint8_t>(size);
  }
  void init_(std::string_view text) {
    if (text.size() <= kInline) {
      store_inline_(text.data(), text.size());
      return;
    }
    init_heap_(text);
  }
  // Rare, so out of line.
  void init_heap_(std::string_view text);
  void copy_(const Symbol& other) {
    if (other.size_ == kHeap) {
      init_(other.view());
      return;
    }
    std::memcpy(raw_, other.raw_, kInline);  // canonical already
    size_ = other.size_;
  }
  // Takes over `other`'s bytes (and heap block, if any); leaves it empty.
  void take_(Symbol& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    size_ = other.size_;
    other.store_inline_(nullptr, 0);
  }
  void release_() noexcept {
    if (size_ != kHeap) return;
    char* data = nullptr;
    std::memcpy(&data, raw_, sizeof data);
    delete[] data;
    size_ = 0;
  }

  char raw_[kInline]{};  // raw bytes on purpose: the inline small-string buffer
  std::uint8_t size_ = 0;
};

static_assert(sizeof(Symbol) == 16);

}  // namespace verdrift::tui
