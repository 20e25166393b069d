#include "app/starter.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <variant>

#include "app/app_dependencies.hpp"
#include "app/color_mode.hpp"
#include "app/key_mapping.hpp"
#include "app/verdrift_app/application_frame.hpp"
#include "config/services_file_error.hpp"
#include "platform/clipboard.hpp"
#include "platform/terminal_input.hpp"
#include "tui/terminal_posix.hpp"

namespace verdrift::app {

namespace {

tl::expected<void, base::ErrorChain> draw(tui::Terminal& terminal, const VerdriftApp& app) {
  auto drawn = terminal.draw([&](tui::Frame& frame) { ui::draw(frame, app); });
  if (!drawn) return tl::unexpected(base::ErrorChain(std::string(tui::to_string(drawn.error()))));
  return {};
}

// Gives the terminal back once; a failure is reported on standard error and ignored.
class TerminalGuard {
 public:
  explicit TerminalGuard(tui::PosixTerminal& terminal) : terminal_(&terminal) {}
  ~TerminalGuard() { restore(); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  void restore() {
    if (done_) return;
    done_ = true;
    if (auto restored = terminal_->restore(); !restored) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(tui::to_string(restored.error()).size()),
                   tui::to_string(restored.error()).data());
    }
  }

 private:
  tui::PosixTerminal* terminal_;
  bool done_ = false;
};

class CancelOnExit {
 public:
  explicit CancelOnExit(std::shared_ptr<net::HttpClient> http) : http_(std::move(http)) {}
  ~CancelOnExit() {
    if (http_) http_->cancel_all();
  }
  CancelOnExit(const CancelOnExit&) = delete;
  CancelOnExit& operator=(const CancelOnExit&) = delete;

 private:
  std::shared_ptr<net::HttpClient> http_;
};

}  // namespace

tl::expected<void, base::ErrorChain> run_main_loop(tui::Terminal& terminal, EventHandler& events,
                                                   VerdriftApp& app,
                                                   const std::function<void()>& restore_terminal) {
  // A frame is drawn only when something may look different: right after a key, a result or
  // a resize once no other event waits (a burst of keys makes one frame), and on a tick while
  // something animates or an age ("3 min ago") is shown. Ticks come only then: an idle
  // program sleeps.
  const auto redraw = [&]() -> tl::expected<void, base::ErrorChain> {
    auto drawn = draw(terminal, app);
    if (!drawn) restore_terminal();
    return drawn;
  };
  if (auto first = redraw(); !first) return first;
  bool changed = false;
  while (true) {
    if (app.should_quit()) {
      events.shutdown();
      restore_terminal();
      return {};
    }
    events.set_tick_interval(app.animating()   ? std::optional(events.frame_interval())
                             : app.shows_age() ? std::optional(kAgeTickInterval)
                                               : std::nullopt);
    Event event = events.next();
    if (std::holds_alternative<event::Tick>(event)) {
      if (app.animating()) {
        app.advance_animation();
      } else if (!changed && !app.shows_age()) {
        continue;
      }
    } else {
      if (auto* key = std::get_if<event::Key>(&event)) {
        if (auto action = map_key(key->key)) app.handle(*action);
      } else if (auto* delivery = std::get_if<event::Delivery>(&event)) {
        delivery->deliver();
      }  // a resize needs only the frame below
      changed = true;
      if (events.has_pending() || app.should_quit()) continue;
    }
    if (auto drawn = redraw(); !drawn) return drawn;
    changed = false;
  }
}

tl::expected<void, base::ErrorChain> run_verdrift(AppDependencies dependencies) {
  // Whatever way this ends, requests still in flight are failed at once, so that no
  // background task holds the exit up waiting on the network.
  const CancelOnExit cancel_requests(dependencies.http);

  auto taken = tui::PosixTerminal::take_over(color_mode_from_environment());
  if (!taken) return tl::unexpected(base::ErrorChain(std::string(tui::to_string(taken.error()))));
  std::unique_ptr<tui::PosixTerminal> posix = std::move(*taken);
  TerminalGuard guard(*posix);
  // Without a clipboard tool the text reaches the terminal's clipboard as an escape
  // sequence, written between two frames.
  dependencies.clipboard = platform::make_system_clipboard(
      [terminal = posix.get()](std::string_view bytes) { return terminal->write(bytes); });

  EventHandler events(kTickInterval, platform::make_terminal_input());
  AsyncTaskEventSender sender = events.sender();

  auto services = dependencies.load_services();
  if (!services) {
    guard.restore();
    return tl::unexpected(base::ErrorChain(services.error().detail)
                              .context(std::string(config::to_string(services.error().error))));
  }

  VerdriftApp app(dependencies, std::move(*services), sender, states::terminal_size_query());
  tui::Terminal terminal(*posix, posix->options());
  return run_main_loop(terminal, events, app, [&] { guard.restore(); });
}

}  // namespace verdrift::app
