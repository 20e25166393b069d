#pragma once

#include <cstdint>

namespace verdrift::app {

// The screen shown over the main window, if any.
enum class Mode : std::uint8_t { MainWindow, Overview, Wizard };

// Which screen is shown, and whether the user asked to quit. Screens change it; the
// application reads it to route keys and to draw.
class Navigation {
 public:
  [[nodiscard]] Mode mode() const { return mode_; }
  void show(Mode mode) { mode_ = mode; }
  [[nodiscard]] bool should_quit() const { return should_quit_; }
  void quit() { should_quit_ = true; }

 private:
  Mode mode_ = Mode::MainWindow;
  bool should_quit_ = false;
};

}  // namespace verdrift::app
