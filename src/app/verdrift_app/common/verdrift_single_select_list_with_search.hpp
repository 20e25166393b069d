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

// A search line in its own frame above a `VerdriftSingleSelectList` of the rows that match
// it. The owner filters its own list (it knows what a row's name is) and hands over the rows
// that pass.
class VerdriftSingleSelectListWithSearch {
 public:
  // Rows that already pass the search, built on demand, so that a long list costs what a
  // screenful costs.
  struct MatchingRows {
    std::size_t count = 0;
    VerdriftSingleSelectList::RowAt row_at;
  };

  struct Fields {
    tui::widgets::Block search_block;
    tui::widgets::Block list_block;
    std::string search_text;
    MatchingRows matching_rows;
    std::size_t selected_index = 0;  // counted in the matching rows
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
