/*
 * Draws a frame by rendering into next_, diffing it against previous_ and sending the difference
 * in one write. The buffers then swap, so previous_ mirrors the screen. After a resize or failed
 * write that no longer holds, and clear_before_next_ forces a full redraw.
 */
#include "tui/terminal.hpp"

#include <utility>

namespace verdrift::tui {

namespace {

constexpr std::string_view kBeginSynchronized = "\x1b[?2026h";
constexpr std::string_view kEndSynchronized = "\x1b[?2026l";
constexpr std::string_view kClearScreen = "\x1b[0m\x1b[2J";

}  // namespace

Terminal::Terminal(TerminalOutput& output, TerminalOptions options)
    : output_(&output), options_(options), writer_(options.color_mode) {}

tl::expected<void, TerminalError> Terminal::draw(const std::function<void(Frame&)>& render) {
  const std::optional<Size> size = output_->size();
  const Rect area = size ? Rect::from_size(*size) : previous_.area();
  if (area != previous_.area()) {
    previous_.resize(area);
    next_.resize(area);
    clear_before_next_ = true;
  }
  // After a swap this buffer still holds an older frame, which must not show through.
  next_.reset();
  Frame frame(next_);
  render(frame);

  out_.clear();
  if (options_.synchronized_output) out_ += kBeginSynchronized;
  // Bytes past this length mean there is something to send; a screen clear alone counts.
  const std::size_t header = out_.size();
  if (clear_before_next_) {
    // A cleared screen is all blank cells, which is what the previous buffer now holds.
    out_ += kClearScreen;
    previous_.reset();
  }
  writer_.write_frame(diff(previous_, next_), out_);
  if (out_.size() == header) return {};  // nothing changed: not even the sync markers
  if (options_.synchronized_output) out_ += kEndSynchronized;

  std::swap(previous_, next_);
  if (!output_->write(out_)) {
    // previous_ already holds the unsent frame, so the next diff cannot rely on it.
    clear_before_next_ = true;
    return tl::unexpected(TerminalError::WriteFailed);
  }
  clear_before_next_ = false;
  return {};
}

}  // namespace verdrift::tui
