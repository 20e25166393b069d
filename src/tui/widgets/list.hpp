#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::tui::widgets {

// One entry of a list: one or more rows of text, and a style for its whole rows.
struct ListItem {
  Text content;
  Style style;

  ListItem(Text text) : content(std::move(text)) {}     // implicit by design
  ListItem(const char* text) : content(text) {}         // implicit by design
  ListItem(const std::string& text) : content(text) {}  // implicit by design
  ListItem(Line line) : content(std::move(line)) {}     // implicit by design
  ListItem& with_style(Style s) & {
    style = s;
    return *this;
  }
  ListItem&& with_style(Style s) && {
    style = s;
    return std::move(*this);
  }

  std::size_t height() const { return content.height(); }
};

// Navigation state, owned by the screen: which item is highlighted and which one is at the
// top of the window. Drawing corrects both (see `List::render`).
struct ListState {
  std::optional<std::size_t> selected;
  std::size_t offset = 0;

  ListState& select(std::optional<std::size_t> index) {
    selected = index;
    if (!index) offset = 0;
    return *this;
  }
};

// When the gutter for the highlight symbol is kept free.
enum class HighlightSpacing : std::uint8_t { Always, WhenSelected, Never };

// A vertical list with one highlighted item.
//
// The window of visible items starts at the state's offset and moves just enough to show the
// highlighted item: above the window it becomes the first visible item, below it the last.
// A highlight past the end highlights the last item. The highlighted item's rows (gutter
// included) get the highlight style over their whole width; its first row's gutter shows
// the highlight symbol, every other gutter is blank.
class List {
 public:
  explicit List(std::vector<ListItem> items) : items_(std::move(items)) {}

  List& block(Block b) & {
    block_ = std::move(b);
    return *this;
  }
  List&& block(Block b) && { return std::move(block(std::move(b))); }
  List& style(Style s) & {
    style_ = s;
    return *this;
  }
  List&& style(Style s) && { return std::move(style(s)); }
  List& highlight_style(Style s) & {
    highlight_style_ = s;
    return *this;
  }
  List&& highlight_style(Style s) && { return std::move(highlight_style(s)); }
  // Shown in the gutter of the highlighted item ("> "); the gutter is as wide as it.
  List& highlight_symbol(std::string symbol) & {
    highlight_symbol_ = std::move(symbol);
    return *this;
  }
  List&& highlight_symbol(std::string symbol) && {
    return std::move(highlight_symbol(std::move(symbol)));
  }
  List& highlight_spacing(HighlightSpacing s) & {
    spacing_ = s;
    return *this;
  }
  List&& highlight_spacing(HighlightSpacing s) && { return std::move(highlight_spacing(s)); }

  std::size_t size() const { return items_.size(); }

  // Draws and updates `state` (highlight clamped to the last item, offset moved to show it).
  void render(const Rect& area, Buffer& buffer, ListState& state) const;
  // Draws without a highlight.
  void render(const Rect& area, Buffer& buffer) const;

 private:
  // First and one-past-last visible item for a window of `height` rows.
  std::pair<std::size_t, std::size_t> visible_range_(ListState& state, std::size_t height) const;
  static void render_item_text_(const Text& text, std::uint16_t x, std::uint16_t y,
                                std::uint16_t width, std::uint16_t rows, Buffer& buffer);

  std::vector<ListItem> items_;
  std::optional<Block> block_;
  Style style_;
  Style highlight_style_;
  std::string highlight_symbol_;
  HighlightSpacing spacing_ = HighlightSpacing::WhenSelected;
};

}  // namespace verdrift::tui::widgets
