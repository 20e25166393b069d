#pragma once

#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"

namespace verdrift::app {

// A scrollable popup (help, About) as a layer: while open it takes every key, scrolling or
// closing on its close keys.
class ScrollingPopupLayer final : public Layer {
 public:
  using CloseKey = bool (*)(const Action&);
  using Draw = void (*)(tui::Buffer&, const states::ScrollingPopupState&);

  ScrollingPopupLayer(states::ScrollingPopupState state, CloseKey closes, Draw draw_popup)
      : state_(std::move(state)), closes_(closes), draw_(draw_popup) {}

  void open() { state_.open(); }
  [[nodiscard]] const states::ScrollingPopupState& state() const { return state_; }

  [[nodiscard]] bool shown() const override { return state_.visible(); }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  states::ScrollingPopupState state_;
  CloseKey closes_;
  Draw draw_;
};

}  // namespace verdrift::app
