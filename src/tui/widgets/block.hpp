#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/style.hpp"
#include "tui/text.hpp"
#include "tui/widgets/borders.hpp"

namespace verdrift::tui::widgets {

// Empty space kept between the borders and the content.
struct Padding {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
  std::uint16_t top = 0;
  std::uint16_t bottom = 0;
};

enum class TitlePosition : std::uint8_t { Top, Bottom };

// A frame: any subset of borders, titles in the top and bottom rows, and a style that fills
// the whole area. Other widgets draw their content into `inner(area)`.
//
// Titles sharing a row and an alignment are joined with one space. A title row without a
// border still takes a row from the content. Titles are clipped between the side borders.
class Block {
 public:
  Block() = default;
  // All four borders in the plain set: the common case.
  static Block bordered() { return Block().borders(Borders::All); }

  Block& borders(Borders b) & {
    borders_ = b;
    return *this;
  }
  Block&& borders(Borders b) && { return std::move(borders(b)); }
  Block& border_set(const BorderSet& set) & {
    set_ = set;
    return *this;
  }
  Block&& border_set(const BorderSet& set) && { return std::move(border_set(set)); }
  Block& border_style(Style s) & {
    border_style_ = s;
    return *this;
  }
  Block&& border_style(Style s) && { return std::move(border_style(s)); }
  // The style of the whole area, under borders, titles and content.
  Block& style(Style s) & {
    style_ = s;
    return *this;
  }
  Block&& style(Style s) && { return std::move(style(s)); }
  // Lies under every title's own style.
  Block& title_style(Style s) & {
    title_style_ = s;
    return *this;
  }
  Block&& title_style(Style s) && { return std::move(title_style(s)); }
  // For titles whose line has no alignment of its own (default: left).
  Block& title_alignment(Alignment a) & {
    title_alignment_ = a;
    return *this;
  }
  Block&& title_alignment(Alignment a) && { return std::move(title_alignment(a)); }
  Block& title(Line line) & {
    titles_.push_back({std::move(line), TitlePosition::Top});
    return *this;
  }
  Block&& title(Line line) && { return std::move(title(std::move(line))); }
  Block& title_bottom(Line line) & {
    titles_.push_back({std::move(line), TitlePosition::Bottom});
    return *this;
  }
  Block&& title_bottom(Line line) && { return std::move(title_bottom(std::move(line))); }
  Block& padding(Padding p) & {
    padding_ = p;
    return *this;
  }
  Block&& padding(Padding p) && { return std::move(padding(p)); }

  // The area left for content inside `area`.
  Rect inner(const Rect& area) const;
  void render(const Rect& area, Buffer& buffer) const;

 private:
  struct Title {
    Line line;
    TitlePosition position;
  };

  bool has_titles_(TitlePosition position) const;
  void render_borders_(const Rect& area, Buffer& buffer) const;
  void render_titles_(const Rect& area, Buffer& buffer, TitlePosition position) const;

  Borders borders_ = Borders::None;
  BorderSet set_ = border::kPlain;
  Style border_style_;
  Style style_;
  Style title_style_;
  Alignment title_alignment_ = Alignment::Left;
  std::vector<Title> titles_;
  Padding padding_;
};

}  // namespace verdrift::tui::widgets
