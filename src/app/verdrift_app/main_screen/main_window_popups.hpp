#pragma once

#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "app/verdrift_app/navigation.hpp"

namespace verdrift::app::main_screen {

// The waiting popup while a retrieval runs: it takes every key, so none acts on a screen
// that is about to change.
class LoadingPopup final : public Layer {
 public:
  // `frame` counts the main loop's ticks while something animates.
  LoadingPopup(const MainScreen& screen, const std::uint64_t& frame)
      : screen_(&screen), frame_(&frame) {}

  [[nodiscard]] bool shown() const override { return screen_->loading(); }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  const MainScreen* screen_;
  const std::uint64_t* frame_;
};

// The notice shown while no services are configured, 56 x 16 and centred: any key but the
// help key leads on to the wizard.
class FirstTimePopup final : public Layer {
 public:
  FirstTimePopup(const MainScreen& screen, Navigation& navigation)
      : screen_(&screen), navigation_(&navigation) {}

  [[nodiscard]] bool shown() const override { return screen_->first_time_setup(); }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  const MainScreen* screen_;
  Navigation* navigation_;
};

}  // namespace verdrift::app::main_screen
