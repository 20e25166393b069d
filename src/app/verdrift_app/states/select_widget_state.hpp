#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace verdrift::app::states {

// An option of a drop-down selector: an enumeration with a display text found by
// argument-dependent lookup, `display_text(option)`.
template <typename T>
concept SelectOption = requires(const T& option) {
  { display_text(option) } -> std::convertible_to<std::string>;
};

// State of a drop-down selector, owned by the screen that shows it. While the list is
// closed, `highlighted` equals `selected`.
template <SelectOption T>
struct SelectWidgetState {
  std::vector<T> options;
  std::size_t selected = 0;
  std::size_t highlighted = 0;
  bool open = false;

  SelectWidgetState() = default;
  explicit SelectWidgetState(std::vector<T> choices, std::size_t chosen = 0)
      : options(std::move(choices)), selected(chosen), highlighted(chosen) {}

  void open_list() {
    highlighted = selected;
    open = true;
  }

  void highlight_previous() {
    if (!open || options.empty()) return;
    highlighted =
        highlighted == 0 || highlighted > options.size() ? options.size() - 1 : highlighted - 1;
  }

  void highlight_next() {
    if (!open || options.empty()) return;
    highlighted = (highlighted + 1) % options.size();
  }

  void confirm() {
    if (!open) return;
    if (!options.empty()) selected = highlighted;
    close();
  }

  // The focus left the selector: the list closes and the choice stays.
  void close() {
    open = false;
    highlighted = selected;
  }

  // The chosen option; the owner always keeps at least one option and a valid choice.
  [[nodiscard]] const T& selected_option() const { return options.at(selected); }
};

}  // namespace verdrift::app::states
