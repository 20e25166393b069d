#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "tui/ansi_writer.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/terminal_error.hpp"

namespace verdrift::tui {

// What frame drawing needs from a terminal: its size and a place to send bytes. The POSIX
// back end (terminal_posix.hpp) talks to the real terminal; tests use an in-memory one.
class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  // The current size, or nothing when it cannot be read.
  virtual std::optional<Size> size() = 0;
  // Sends one frame's bytes in one call; false when they could not all be written.
  virtual bool write(std::string_view bytes) = 0;
};

// The surface a frame is drawn on: a buffer covering the whole terminal.
class Frame {
 public:
  explicit Frame(Buffer& buffer) : buffer_(&buffer) {}

  Rect area() const { return buffer_->area(); }
  Buffer& buffer() { return *buffer_; }

  template <typename Widget>
  void render_widget(const Widget& widget, const Rect& area) {
    widget.render(area, *buffer_);
  }
  template <typename Widget, typename State>
  void render_stateful_widget(const Widget& widget, const Rect& area, State& state) {
    widget.render(area, *buffer_, state);
  }

 private:
  Buffer* buffer_;
};

struct TerminalOptions {
  ColorMode color_mode = ColorMode::TrueColor;
  // Wrap each frame in CSI ? 2026 h / l so the terminal shows it at once (no tearing).
  bool synchronized_output = false;
};

// Double-buffered drawing: each frame is drawn into a fresh buffer and only the cells that
// differ from the previous frame are sent, in a single write. A frame that changes nothing
// sends nothing at all.
class Terminal {
 public:
  Terminal(TerminalOutput& output, TerminalOptions options);

  // Draws one frame covering the whole terminal at its current size. When the size changed
  // (or after a failed write) the screen is cleared and everything is sent again. When the
  // size cannot be read the last known size is kept.
  tl::expected<void, TerminalError> draw(const std::function<void(Frame&)>& render);

  // The area of the last frame.
  Rect area() const { return previous_.area(); }

 private:
  TerminalOutput* output_;
  TerminalOptions options_;
  AnsiWriter writer_;
  Buffer previous_;
  Buffer next_;
  bool clear_before_next_ = true;  // the screen's content is unknown
  std::string out_;                // reused between frames
};

}  // namespace verdrift::tui
