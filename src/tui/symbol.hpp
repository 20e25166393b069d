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
class Symbol {
 public:
  Symbol() noexcept : Symbol(" ") {}
  Symbol(std::string_view text) { init_(text); }  // NOLINT: implicit, like std::string
  Symbol(const char* text) : Symbol(std::string_view(text)) {}  // NOLINT: implicit
  Symbol(const Symbol& other) { init_(other.view()); }
  Symbol(Symbol&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    size_ = other.size_;
    other.size_ = 0;  // the heap block, if any, now belongs to this one
  }
  Symbol& operator=(const Symbol& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  Symbol& operator=(Symbol&& other) noexcept {
    if (this != &other) {
      release_();
      std::memcpy(raw_, other.raw_, sizeof raw_);
      size_ = other.size_;
      other.size_ = 0;
    }
    return *this;
  }
  Symbol& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  Symbol& operator=(const char* text) { return *this = std::string_view(text); }
  ~Symbol() { release_(); }

  void assign(std::string_view text) {
    if (text.size() == 1 && size_ != kHeap) {  // by far the most common case
      raw_[0] = text[0];
      size_ = 1;
      return;
    }
    if (text.size() <= kInline && size_ != kHeap) {
      std::copy_n(text.data(), text.size(), raw_);  // memcpy may not take the null of an empty view
      size_ = static_cast<std::uint8_t>(text.size());
      return;
    }
    release_();
    init_(text);
  }
  void clear() { assign({}); }

  std::string_view view() const noexcept {
    if (size_ != kHeap) return {raw_, size_};
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::memcpy(&data, raw_, sizeof data);
    std::memcpy(&size, raw_ + sizeof data, sizeof size);
    return {data, size};
  }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit by design
  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return view().size(); }

  friend bool operator==(const Symbol& a, const Symbol& b) noexcept {
    if (a.size_ != b.size_) return false;
    if (a.size_ == 1) return a.raw_[0] == b.raw_[0];
    return a.view() == b.view();
  }
  friend bool operator==(const Symbol& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const Symbol& a, const char* b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const Symbol& s) { return out << s.view(); }

 private:
  static constexpr std::size_t kInline = 15;
  static constexpr std::uint8_t kHeap = 0xFF;

  void init_(std::string_view text) {
    if (text.size() <= kInline) {
      std::copy_n(text.data(), text.size(), raw_);
      size_ = static_cast<std::uint8_t>(text.size());
      return;
    }
    char* data = new char[text.size()];
    std::copy_n(text.data(), text.size(), data);
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(raw_, &data, sizeof data);
    std::memcpy(raw_ + sizeof data, &size, sizeof size);
    size_ = kHeap;
  }
  void release_() noexcept {
    if (size_ != kHeap) return;
    char* data = nullptr;
    std::memcpy(&data, raw_, sizeof data);
    delete[] data;
    size_ = 0;
  }

  char raw_[kInline]{};  // NOLINT: raw storage on purpose
  std::uint8_t size_ = 0;
};

static_assert(sizeof(Symbol) == 16);

}  // namespace verdrift::tui
