#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/style.hpp"

namespace verdrift::tui {

// ---------------------------------------------------------------------------------------------
// Grapheme clusters
//
// Everything that reaches the screen goes through this segmentation, so its rules are the
// screen's rules:
// - clusters follow the extended grapheme cluster rules (utf8proc);
// - a cluster is as wide as its first code point, except that a variation selector 16
//   (U+FE0F, emoji presentation) makes it two columns ("⚠️" is two columns like "⭐");
// - every control character (C0, DEL, C1) and every invisible or direction-changing character
//   (see unicode/stand_in.hpp) is a cluster of its own, one column wide, because it is
//   displayed as a visible substitute (see `cell_symbol`), never sent to the terminal;
// - a joiner (U+200C, U+200D) that starts a cluster or follows an ASCII character is such a
//   cluster too; inside any other cluster (an emoji family, a conjunct) it stays;
// - every byte that is not part of valid UTF-8 is a cluster of its own, one column wide,
//   displayed as U+FFFD.
// ---------------------------------------------------------------------------------------------

// One cluster: a slice of the source text and the number of terminal columns it takes (0, 1
// or 2). A zero-width cluster (a combining mark with no base, a lone joiner) has nothing to
// attach to and is skipped when drawing.
struct Grapheme {
  std::string_view text;
  std::uint8_t width = 0;
  friend bool operator==(const Grapheme&, const Grapheme&) = default;
};

// Forward range over the clusters of a UTF-8 string; the source must outlive it.
class GraphemeRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Grapheme;
    using difference_type = std::ptrdiff_t;
    using pointer = const Grapheme*;
    using reference = const Grapheme&;

    iterator() = default;
    iterator(std::string_view source, std::size_t pos) : source_(source), pos_(pos) { load(); }

    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }
    iterator& operator++() {
      pos_ += current_.text.size();
      load();
      return *this;
    }
    iterator operator++(int) {
      iterator copy = *this;
      ++*this;
      return copy;
    }
    // Byte offset of the current cluster in the source.
    std::size_t offset() const { return pos_; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.pos_ == b.pos_; }

   private:
    void load() {
      // Printable ASCII followed by ASCII (or the end) is always a cluster of its own.
      if (pos_ < source_.size()) {
        const auto c = static_cast<unsigned char>(source_[pos_]);
        if (c >= 0x20 && c < 0x7F &&
            (pos_ + 1 == source_.size() || static_cast<unsigned char>(source_[pos_ + 1]) < 0x80)) {
          current_ = {source_.substr(pos_, 1), 1};
          return;
        }
      }
      load_slow();
    }
    void load_slow();

    std::string_view source_;
    std::size_t pos_ = 0;
    Grapheme current_;
  };

  explicit GraphemeRange(std::string_view source) : source_(source) {}
  iterator begin() const { return {source_, 0}; }
  iterator end() const { return {source_, source_.size()}; }

 private:
  std::string_view source_;
};

inline GraphemeRange graphemes(std::string_view text) { return GraphemeRange(text); }

// Number of bytes from `pos` on that are each printable ASCII and a cluster of their own
// (a printable ASCII byte followed by a non-ASCII one may start a longer cluster).
inline std::size_t ascii_run_length(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F) ++end;
  if (end > pos && end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) --end;
  return end - pos;
}

// Length in bytes of the cluster starting at byte `pos` of `text` (0 at the end).
std::size_t next_grapheme_length(std::string_view text, std::size_t pos);

// Byte offset where the cluster ending just before `pos` starts (0 at the start). Walks from
// the beginning, so it costs O(pos); meant for short single-line text.
std::size_t previous_grapheme_start(std::string_view text, std::size_t pos);

// Columns taken by one cluster (as yielded by `graphemes`).
std::uint8_t grapheme_width(std::string_view cluster);

// Columns taken by a whole string, cluster by cluster.
std::size_t display_width(std::string_view text);

// What a cell shows for a cluster. Control characters become their Control Pictures glyph
// (U+2400..U+241F for C0, U+2421 for DEL: "␛[31m" shows a would-be escape sequence plainly);
// C1 controls, invisible or direction-changing characters, a joiner that starts a cluster and
// malformed bytes become U+FFFD. Every other cluster is shown as it is.
// The result is either `cluster` itself or a static string.
namespace detail {
std::string_view cell_symbol_slow(std::string_view cluster);
}
inline std::string_view cell_symbol(std::string_view cluster) {
  if (cluster.size() == 1 && cluster[0] >= 0x20 && cluster[0] < 0x7F) return cluster;
  return detail::cell_symbol_slow(cluster);
}

// ---------------------------------------------------------------------------------------------
// Styled text
// ---------------------------------------------------------------------------------------------

enum class Alignment : std::uint8_t { Left, Center, Right };

// A run of text in one style.
struct Span {
  std::string content;
  Style style;

  Span() = default;
  Span(std::string text) : content(std::move(text)) {}  // implicit by design
  Span(const char* text) : content(text) {}             // implicit by design
  Span(std::string_view text) : content(text) {}        // implicit by design
  Span(std::string text, Style s) : content(std::move(text)), style(s) {}

  static Span raw(std::string text) { return Span(std::move(text)); }
  static Span styled(std::string text, Style s) { return Span(std::move(text), s); }

  std::size_t width() const { return display_width(content); }

  friend bool operator==(const Span&, const Span&) = default;
};

// One row of spans. `style` lies under every span; `alignment` (when set) overrides the
// alignment of the paragraph or title that shows the line.
struct Line {
  std::vector<Span> spans;
  Style style;
  std::optional<Alignment> alignment;

  Line() = default;
  Line(std::string text) { spans.emplace_back(std::move(text)); }  // implicit by design
  Line(const char* text) { spans.emplace_back(text); }             // implicit by design
  Line(std::string_view text) { spans.emplace_back(text); }        // implicit by design
  Line(Span span) { spans.push_back(std::move(span)); }            // implicit by design
  Line(std::vector<Span> s) : spans(std::move(s)) {}               // implicit by design
  Line(std::initializer_list<Span> s) : spans(s) {}

  static Line styled(std::string text, Style s) { return Line(Span(std::move(text), s)); }

  Line& with_style(Style s) & {
    style = s;
    return *this;
  }
  Line&& with_style(Style s) && {
    style = s;
    return std::move(*this);
  }
  Line& aligned(Alignment a) & {
    alignment = a;
    return *this;
  }
  Line&& aligned(Alignment a) && {
    alignment = a;
    return std::move(*this);
  }
  Line&& left_aligned() && { return std::move(*this).aligned(Alignment::Left); }
  Line&& centered() && { return std::move(*this).aligned(Alignment::Center); }
  Line&& right_aligned() && { return std::move(*this).aligned(Alignment::Right); }

  std::size_t width() const;
  // The concatenated content of the spans, without styles (for tests, search and logs).
  std::string plain() const;

  friend bool operator==(const Line&, const Line&) = default;
};

// Several lines. `style` lies under every line; `alignment` applies to lines without their own.
struct Text {
  std::vector<Line> lines;
  Style style;
  std::optional<Alignment> alignment;

  Text() = default;
  // Splits on '\n' ("a\nb" is two lines; "" is one empty line).
  Text(std::string_view text);                                     // implicit by design
  Text(const char* text) : Text(std::string_view(text)) {}         // implicit by design
  Text(const std::string& text) : Text(std::string_view(text)) {}  // implicit by design
  Text(Span span) { lines.emplace_back(std::move(span)); }         // implicit by design
  Text(Line line) { lines.push_back(std::move(line)); }            // implicit by design
  Text(std::vector<Line> l) : lines(std::move(l)) {}               // implicit by design
  Text(std::initializer_list<Line> l) : lines(l) {}

  Text& with_style(Style s) & {
    style = s;
    return *this;
  }
  Text&& with_style(Style s) && {
    style = s;
    return std::move(*this);
  }
  Text& aligned(Alignment a) & {
    alignment = a;
    return *this;
  }
  Text&& aligned(Alignment a) && {
    alignment = a;
    return std::move(*this);
  }

  std::size_t width() const;  // widest line
  std::size_t height() const { return lines.size(); }

  friend bool operator==(const Text&, const Text&) = default;
};

}  // namespace verdrift::tui
