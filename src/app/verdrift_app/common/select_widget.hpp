#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/verdrift_app/states/select_widget_state.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app::common {

// A drop-down selector. Closed, it shows the chosen option followed by " ▾" in a frame titled
// `title`; open, it drops a list of the options, titled "Select <title>", over the rows below
// its rectangle (one row per option plus the two borders).
class SelectWidget {
 public:
  template <states::SelectOption T>
  SelectWidget(std::string title, bool focused, const states::SelectWidgetState<T>& state)
      : title_(std::move(title)),
        selected_(state.selected),
        highlighted_(state.highlighted),
        focused_(focused),
        open_(state.open) {
    options_.reserve(state.options.size());
    for (const T& option : state.options) options_.emplace_back(display_text(option));
  }

  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  void render_closed_(const tui::Rect& area, tui::Buffer& buffer) const;
  void render_open_(const tui::Rect& area, tui::Buffer& buffer) const;

  std::string title_;
  std::vector<std::string> options_;
  std::size_t selected_;
  std::size_t highlighted_;
  bool focused_;
  bool open_;
};

}  // namespace verdrift::app::common
