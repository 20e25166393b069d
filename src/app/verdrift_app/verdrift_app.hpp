#pragma once

#include <span>
#include <vector>

#include "app/action.hpp"
#include "app/app_dependencies.hpp"
#include "app/async_task_event_sender.hpp"
#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "app/verdrift_app/layer.hpp"
#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "app/verdrift_app/main_screen/main_window_popups.hpp"
#include "app/verdrift_app/model/app_model.hpp"
#include "app/verdrift_app/notices.hpp"
#include "app/verdrift_app/overview_screen/overview_screen.hpp"
#include "app/verdrift_app/scrolling_popup_layer.hpp"
#include "app/verdrift_app/states/scrolling_popup_state.hpp"
#include "services/service.hpp"

namespace verdrift::app {

// The root of the program: the application model and every screen and popup as a layer over
// it, offered each key in one order until one takes it and drawn in another, both set in the
// constructor. Background results go to the screen or the model that asked for them. Lives on
// the main loop's thread only.
class VerdriftApp {
 public:
  // `terminal_size` bounds the popups' scrolling; tests hand in a fixed size.
  VerdriftApp(const AppDependencies& dependencies, std::vector<services::Service> services,
              const AsyncTaskEventSender& sender, const states::TerminalSizeQuery& terminal_size);
  VerdriftApp(const VerdriftApp&) = delete;
  VerdriftApp& operator=(const VerdriftApp&) = delete;
  VerdriftApp(VerdriftApp&&) = delete;
  VerdriftApp& operator=(VerdriftApp&&) = delete;
  ~VerdriftApp() = default;

  [[nodiscard]] bool should_quit() const { return model_.should_quit(); }
  // Something on screen moves with time (a waiting popup's spinner): each tick redraws.
  [[nodiscard]] bool animating() const;
  // An age ("3 min ago") is on screen and goes stale by the minute.
  [[nodiscard]] bool shows_age() const;
  // One tick of the main loop while animating.
  void advance_animation() { ++animation_frame_; }

  // One key action; runs to completion before the next event.
  void handle(const Action& action);
  // Every layer shown, bottom up; `body` is the area below the application's header.
  void draw(tui::Buffer& frame, const tui::Rect& body) const;

  [[nodiscard]] const model::AppModel& model() const { return model_; }
  // Where an answer for the overview can be handed in directly.
  [[nodiscard]] model::AppModel& model() { return model_; }
  [[nodiscard]] const main_screen::MainScreen& main_screen() const { return main_screen_; }
  // Where a result for the main window can be handed in directly.
  [[nodiscard]] main_screen::MainScreen& main_screen() { return main_screen_; }
  [[nodiscard]] const discovery_screen::DiscoveryScreen& wizard() const { return wizard_; }
  [[nodiscard]] const Notices& notices() const { return notices_; }
  [[nodiscard]] const states::ScrollingPopupState& help_popup() const { return help_.state(); }
  [[nodiscard]] const states::ScrollingPopupState& about_popup() const { return about_.state(); }
  // The layers in the order they are offered a key, and in the order they are drawn.
  [[nodiscard]] std::span<const Layer* const> key_order() const;
  [[nodiscard]] std::span<const Layer* const> draw_order() const;

 private:
  // Esc, Ctrl-C and F1 where no layer above took them: Esc leaves the screen on top (quitting
  // from the main window, and from the wizard while no service is configured), Ctrl-C quits
  // from anywhere but a text field, F1 opens About.
  class GlobalKeys final : public Layer {
   public:
    GlobalKeys(model::AppModel& model, ScrollingPopupLayer& about)
        : model_(&model), about_(&about) {}
    [[nodiscard]] bool shown() const override { return true; }
    Handled handle(const Action& action) override;
    void draw(tui::Buffer& /*frame*/, const tui::Rect& /*body*/) const override {}

   private:
    model::AppModel* model_;
    ScrollingPopupLayer* about_;
  };

  model::AppModel model_;
  Notices notices_;
  std::uint64_t animation_frame_ = 0;
  ScrollingPopupLayer about_;
  ScrollingPopupLayer help_;
  overview_screen::OverviewScreen overview_;
  main_screen::MainScreen main_screen_;
  main_screen::LoadingPopup loading_;
  main_screen::FirstTimePopup first_time_;
  discovery_screen::DiscoveryScreen wizard_;
  GlobalKeys global_keys_;
  std::vector<Layer*> key_order_;
  std::vector<Layer*> draw_order_;
};

}  // namespace verdrift::app
