#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"
#include "client/github/github_client.hpp"
#include "client/gitlab/gitlab_client.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"
#include "services/discovery_service/sink/sink.hpp"

namespace verdrift::app::discovery_screen::testing {

namespace discovery = services::discovery_service;

// A clipboard holding a fixed text, or none when it cannot be read.
class FakeClipboard : public platform::Clipboard {
 public:
  explicit FakeClipboard(std::optional<std::string> text = std::nullopt) : text_(std::move(text)) {}
  tl::expected<platform::CopyReceipt, std::string> set_text(std::string_view text) override {
    text_ = std::string(text);
    return platform::CopyReceipt{};
  }
  std::optional<std::string> get_text() override { return text_; }

 private:
  std::optional<std::string> text_;
};

// Keeps what the wizard saved, in memory: the wizard's tests need no home folder.
class MemorySink final : public discovery::sink::Sink {
 public:
  [[nodiscard]] std::optional<discovery::sink::SinkReceipt> write(
      std::vector<services::Service> services) const override {
    *written_ = std::move(services);
    return discovery::sink::SinkReceipt{};
  }
  [[nodiscard]] const std::vector<services::Service>& written() const { return *written_; }

 private:
  std::shared_ptr<std::vector<services::Service>> written_ =
      std::make_shared<std::vector<services::Service>>();
};

// Clients over `base_url`'s host with tokens, or without tokens (every call fails at once).
inline std::shared_ptr<const discovery::DiscoveryService> discovery_service(
    bool with_tokens, std::shared_ptr<const MemorySink> sink = std::make_shared<MemorySink>()) {
  auto http = std::make_shared<const net::HttpClient>();
  auto token = [&](const char* value) {
    return with_tokens ? std::optional<std::string>(value) : std::nullopt;
  };
  return std::make_shared<const discovery::DiscoveryService>(
      std::make_shared<const client::gitlab::GitlabClient>(token("glpat-test"), http),
      std::make_shared<const client::github::GithubClient>(token("ghp-test"), http),
      std::move(sink));
}

// A wizard with its queue, task pool and clipboard, and helpers to drive it.
struct Wizard {
  explicit Wizard(std::optional<std::string> clipboard_text = std::nullopt,
                  bool with_tokens = false)
      : clipboard(std::make_shared<FakeClipboard>(std::move(clipboard_text))),
        screen(
            discovery_service(with_tokens, sink), pool, AsyncTaskEventSender(queue), clipboard,
            [] {
              return std::optional<tui::Size>(tui::Size{100, 12});
            },
            nullptr, [saves = saves](const discovery::SaveReport&) { ++*saves; }) {}

  void press(std::initializer_list<Action> actions) {
    for (const auto& action : actions) screen.manage_event(action);
  }
  void type(std::string_view text) {
    for (const char c : text) screen.manage_event(Action::Char(static_cast<unsigned char>(c)));
  }
  // Empties the focused text field.
  void clear_field() {
    for (int i = 0; i < 64; ++i) screen.manage_event(Action::Backspace);
  }
  // Hands the next result a task posted to the wizard; false when none came in `timeout`.
  bool deliver_next(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    auto event = queue->next_for(timeout);
    if (!event) return false;
    auto* delivery = std::get_if<event::Delivery>(&*event);
    if (delivery == nullptr) return false;
    delivery->deliver();
    return true;
  }

  // Step 2 with these groups (all selected).
  void load_groups(std::vector<discovery::Group> groups) {
    screen.groups_loaded(DiscoveryGroupsLoaded{std::move(groups)});
  }
  // Step 3 with services named `names` (all selected).
  void load_services(const std::vector<std::string>& names) {
    std::vector<discovery::DiscoveredService> services;
    std::uint64_t id = 1;
    for (const auto& name : names) {
      services.push_back({name, services::GitlabRepository{"https://gitlab.example.com", id++}});
    }
    screen.services_loaded(DiscoveryServicesLoaded{std::move(services)});
  }
  // The save step with one service.
  void reach_save_step() {
    load_groups({{"payments", 1}});
    load_services({"billing"});
    press({Action::Tab, Action::Tab, Action::Enter});
  }

  std::shared_ptr<const MemorySink> sink = std::make_shared<MemorySink>();
  std::shared_ptr<EventQueue> queue = std::make_shared<EventQueue>();
  // How often the wizard reported a successful save.
  std::shared_ptr<int> saves = std::make_shared<int>(0);
  std::shared_ptr<runtime::TaskPool> pool = std::make_shared<runtime::TaskPool>(1);
  std::shared_ptr<FakeClipboard> clipboard;
  DiscoveryScreen screen;
};

}  // namespace verdrift::app::discovery_screen::testing
