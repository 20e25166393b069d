// One search keystroke on a main screen of 10,000 services: the key is handled (filter and
// order), the whole interface is drawn into a 200x60 frame and compared with the previous
// frame, as the main loop does after a key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/verdrift_app/application_frame.hpp"
#include "app/verdrift_app/verdrift_app.hpp"
#include "support/screen_fixture.hpp"
#include "tui/buffer.hpp"
#include "tui/terminal.hpp"

namespace {

using verdrift::app::Action;

std::vector<std::string> service_names(std::size_t count) {
  static const char* const kWords[] = {"payments",  "Checkout", "billing", "ledger",   "Search",
                                       "inventory", "user",     "orders",  "Shipping", "auth"};
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back(std::string(kWords[i % 10]) + "-" + kWords[(i / 10) % 10] + "-service-" +
                    std::to_string(i));
  }
  return names;
}

void BM_SearchKeystroke10kServices(benchmark::State& state) {
  verdrift::testing::ScreenFixture fixture;
  fixture.terminal_rows = 60;
  verdrift::app::VerdriftApp app = fixture.app(service_names(10'000));
  app.handle(Action::Char('\\'));
  verdrift::tui::Buffer previous(verdrift::tui::Rect{0, 0, 200, 60});
  verdrift::tui::Buffer next(verdrift::tui::Rect{0, 0, 200, 60});
  // Types "ser" and deletes it again, so every keystroke changes the list.
  const std::vector<Action> keys = {Action::Char('s'), Action::Char('e'), Action::Char('r'),
                                    Action::Backspace, Action::Backspace, Action::Backspace};
  std::size_t i = 0;
  for (auto _ : state) {
    app.handle(keys[i++ % keys.size()]);
    next.reset();
    verdrift::tui::Frame frame(next);
    verdrift::app::ui::draw(frame, app);
    std::size_t changed = 0;
    for (const auto& cell : verdrift::tui::diff(previous, next)) {
      benchmark::DoNotOptimize(cell);
      ++changed;
    }
    benchmark::DoNotOptimize(changed);
    std::swap(previous, next);
  }
}
BENCHMARK(BM_SearchKeystroke10kServices)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
