#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/verdrift_app/common/verdrift_single_select_list.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"
#include "tui/widgets/block.hpp"

namespace verdrift::app::common {

// Whether a row passes the search: its lowercase text contains the lowercase search text
// (every row passes an empty search).
bool matches_search(std::string_view row_text, std::string_view search_text);

// The rows that pass the search, in their order.
std::vector<tui::Line> filter_rows(const std::vector<tui::Line>& rows,
                                   std::string_view search_text);

// A search line in its own frame above a `VerdriftSingleSelectList` of the rows that match it.
class VerdriftSingleSelectListWithSearch {
 public:
  // Rows that already pass the search, built on demand: an owner that filters its own list
  // hands them over this way, so that a long list costs what a screenful costs.
  struct MatchingRows {
    std::size_t count = 0;
    VerdriftSingleSelectList::RowAt row_at;
  };

  struct Fields {
    tui::widgets::Block search_block;
    tui::widgets::Block list_block;
    std::string search_text;
    std::vector<tui::Line> items{};               // filtered here by the search text
    std::optional<MatchingRows> matching_rows{};  // used instead of `items` when given
    std::size_t selected_index = 0;               // counted in the filtered rows
    bool focused = false;
    bool search_active = false;
  };

  explicit VerdriftSingleSelectListWithSearch(Fields fields) : fields_(std::move(fields)) {}

  void render(const tui::Rect& area, tui::Buffer& buffer) const;

  // " 🔍 text█" while there is a search text, the placeholder otherwise; highlight green
  // while searching, dimmed otherwise.
  static tui::Line search_line(std::string_view search_text, bool search_active);

 private:
  Fields fields_;
};

}  // namespace verdrift::app::common
