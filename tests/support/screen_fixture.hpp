#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_dependencies.hpp"
#include "app/verdrift_app/verdrift_app.hpp"
#include "platform/clipboard.hpp"
#include "support/temp_dir.hpp"
#include "wiring/app_wiring.hpp"

namespace verdrift::testing {

// Remembers what was put on it; fails on demand.
class FakeClipboard final : public platform::Clipboard {
 public:
  tl::expected<platform::CopyReceipt, std::string> set_text(std::string_view text) override {
    if (fail) return tl::unexpected(std::string("the clipboard is locked"));
    copied = std::string(text);
    return platform::CopyReceipt{};
  }
  std::optional<std::string> get_text() override { return copied; }

  std::optional<std::string> copied;
  bool fail = false;
};

inline services::Service gitlab_service(std::string name, std::uint64_t project_id = 1) {
  // Nothing listens on port 9: a retrieval fails at once instead of reaching a network.
  return services::Service{std::move(name), "http://127.0.0.1:9/qa", "http://127.0.0.1:9/prod",
                           services::GitlabRepository{"http://127.0.0.1:9", project_id}};
}

inline std::vector<services::Service> services_named(const std::vector<std::string>& names) {
  std::vector<services::Service> services;
  for (const auto& name : names) services.push_back(gitlab_service(name));
  return services;
}

inline services::commit_diff::CommitDiff diff_with_items(std::size_t count,
                                                         std::string name = "billing") {
  services::commit_diff::CommitDiff diff{std::move(name), "a1b2c3d", "9f8e7d6", "a1b2c3d", "", {}};
  for (std::size_t i = 0; i < count; ++i) {
    diff.items.push_back({"id" + std::to_string(i),
                          "Title " + std::to_string(i),
                          "author",
                          "short" + std::to_string(i),
                          {}});
  }
  return diff;
}

// The main window's answer for the service the difference names ("billing" for a failure),
// as its retrieval hands it in.
inline app::main_screen::CommitDiffResultRetrieved retrieved(
    services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff> result) {
  std::string name = result ? result->service_name : std::string("billing");
  return app::main_screen::CommitDiffResultRetrieved{gitlab_service(std::move(name)),
                                                     std::move(result)};
}

// Screens over real services (nothing they ask for can be reached), a fake clipboard, the
// favorites in a temporary folder, a services file that `stored_services` stands for, and a
// terminal of a fixed size.
struct ScreenFixture {
  using ServicesLoad = tl::expected<std::vector<services::Service>, config::ServicesFileFailure>;

  TempDir home;
  std::shared_ptr<app::EventQueue> queue = std::make_shared<app::EventQueue>();
  std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
  std::shared_ptr<runtime::TaskPool> pool = std::make_shared<runtime::TaskPool>(1);
  std::uint16_t terminal_rows = 40;
  // What reading the services file again gives.
  std::shared_ptr<ServicesLoad> stored_services =
      std::make_shared<ServicesLoad>(std::vector<services::Service>{});
  // The wall clock the screens read; tests move it.
  std::shared_ptr<std::chrono::system_clock::time_point> now =
      std::make_shared<std::chrono::system_clock::time_point>(
          std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + std::chrono::hours{14});

  app::AppDependencies dependencies() {
    app::AppDependencies built = wiring::build_app_dependencies(pool, clipboard);
    built.load_services = [stored = stored_services] { return *stored; };
    built.load_preferences = [file = home.path() / "preferences.json"] {
      return app::Preferences::load(file);
    };
    built.now = [now = now] { return *now; };
    return built;
  }
  app::states::TerminalSizeQuery terminal_size() const {
    return [rows = terminal_rows] { return std::optional<tui::Size>(tui::Size{120, rows}); };
  }

  app::VerdriftApp app(const std::vector<std::string>& names) {
    return app::VerdriftApp(dependencies(), services_named(names), app::AsyncTaskEventSender(queue),
                            terminal_size());
  }

  // Runs deliveries, each waited for up to 10 s, until `done` holds; false when none came.
  template <typename Done>
  bool deliver_until(Done done) {
    while (!done()) {
      if (deliver(std::chrono::seconds(10)) == 0) return false;
    }
    return true;
  }

  // Waits for the notice of a copy: the clipboard tool runs off the interface.
  bool deliver_copy_notice(const app::VerdriftApp& app) {
    return deliver_until(
        [&] { return app.notices().copied.shown() || app.notices().clipboard_error.shown(); });
  }

  // Runs the deliveries queued so far, each handing a result to its screen; the first one
  // may wait up to `first` for a background task.
  std::size_t deliver(std::chrono::milliseconds first = std::chrono::milliseconds(0)) {
    std::size_t delivered = 0;
    auto timeout = first;
    while (auto event = queue->next_for(timeout)) {
      if (auto* delivery = std::get_if<app::event::Delivery>(&*event)) {
        delivery->deliver();
        ++delivered;
      }
      timeout = std::chrono::milliseconds(0);
    }
    return delivered;
  }
};

}  // namespace verdrift::testing
