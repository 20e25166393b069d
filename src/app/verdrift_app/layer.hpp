#pragma once

#include <cstdint>

#include "app/action.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app {

// Whether a layer took a key; one that did not lets it fall to the layer below.
enum class Handled : std::uint8_t { No, Yes };

// Every screen and popup of the interface: while shown it may take keys and draws itself.
class Layer {
 public:
  Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  virtual ~Layer() = default;

  [[nodiscard]] virtual bool shown() const = 0;
  // Covers the whole body while shown: nothing below it is drawn.
  [[nodiscard]] virtual bool opaque() const { return false; }
  // While shown, something on it moves with time (a waiting spinner): each tick redraws.
  [[nodiscard]] virtual bool animating() const { return false; }
  // While shown, an age ("3 min ago") is on it, which goes stale by the minute.
  [[nodiscard]] virtual bool shows_age() const { return false; }
  virtual Handled handle(const Action& action) = 0;
  // `body` is the area below the application's header; popups place themselves in the frame.
  virtual void draw(tui::Buffer& frame, const tui::Rect& body) const = 0;

 protected:
  Layer(Layer&&) = default;
  Layer& operator=(Layer&&) = default;
};

}  // namespace verdrift::app
