#pragma once

#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/model/app_model.hpp"

namespace verdrift::app::main_screen {

// The waiting popup while a retrieval runs: it takes every key, so none acts on a screen
// that is about to change.
class LoadingPopup final : public Layer {
 public:
  // `frame` counts the main loop's ticks while something animates.
  LoadingPopup(const model::AppModel& model, const std::uint64_t& frame)
      : model_(&model), frame_(&frame) {}

  [[nodiscard]] bool shown() const override { return model_->asking().has_value(); }
  [[nodiscard]] bool animating() const override { return true; }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  const model::AppModel* model_;
  const std::uint64_t* frame_;
};

// The notice shown while no services are configured, 56 x 16 and centred: any key but the
// help key leads on to the wizard.
class FirstTimePopup final : public Layer {
 public:
  explicit FirstTimePopup(model::AppModel& model) : model_(&model) {}

  [[nodiscard]] bool shown() const override { return model_->first_time_setup(); }
  Handled handle(const Action& action) override;
  void draw(tui::Buffer& frame, const tui::Rect& body) const override;

 private:
  model::AppModel* model_;
};

}  // namespace verdrift::app::main_screen
