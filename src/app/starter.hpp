#pragma once

#include <functional>
#include <memory>
#include <tl/expected.hpp>

#include "app/app_dependencies.hpp"
#include "app/event_handler.hpp"
#include "app/verdrift_app/verdrift_app.hpp"
#include "base/error_chain.hpp"
#include "runtime/task_pool.hpp"
#include "tui/terminal.hpp"

namespace verdrift::app {

inline constexpr std::chrono::milliseconds kTickInterval{16};
// How often a shown age ("3 min ago") is brought up to date.
inline constexpr std::chrono::milliseconds kAgeTickInterval{60'000};

// Takes the terminal over, reads the services configuration, runs the main loop over the
// clients and services in `dependencies` and gives the terminal back on every way out.
tl::expected<void, base::ErrorChain> run_verdrift(AppDependencies dependencies);

// One event at a time until the application asks to quit: ticks draw, keys become actions,
// results go to the application state. Draws the first frame before the first event.
// `restore_terminal` runs before the loop returns, whether it ends well or not.
tl::expected<void, base::ErrorChain> run_main_loop(tui::Terminal& terminal, EventHandler& events,
                                                   VerdriftApp& app,
                                                   const std::function<void()>& restore_terminal);

}  // namespace verdrift::app
