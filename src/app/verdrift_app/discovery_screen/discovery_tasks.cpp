// The wizard's background tasks: each owns copies of its inputs and posts one result.
#include <utility>

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"

namespace verdrift::app::discovery_screen {

namespace discovery = services::discovery_service;

void DiscoveryScreen::spawn_load_groups_task() {
  fields_.busy = true;
  fields_.groups_error.reset();
  dependencies_.task_pool->spawn(
      [service = dependencies_.discovery_service,
       deliver = mailbox_.sender<DiscoveryGroupsLoaded>(
           [this](DiscoveryGroupsLoaded loaded) { groups_loaded(std::move(loaded)); }),
       repository = fields_.repository_select.selected_option(),
       base_url = fields_.repository_base_url.get_value()] {
        deliver(DiscoveryGroupsLoaded{service->run_group_discovery(repository, base_url)});
      });
}

void DiscoveryScreen::spawn_discover_services_task() {
  fields_.busy = true;
  fields_.services_error.reset();
  fields_.save_error.reset();
  std::vector<std::uint64_t> ids;
  for (const auto& selection : fields_.group_selections) {
    if (selection.selected) ids.push_back(selection.group.id);
  }
  discovery::ServiceDiscoveryParams params;
  if (fields_.repository_select.selected_option() == Repository::Gitlab) {
    params = discovery::GitlabServiceDiscoveryParams{fields_.repository_base_url.get_value(),
                                                     std::move(ids)};
  } else {
    // No organization chosen means the user's own repositories.
    std::optional<std::vector<std::uint64_t>> organization_ids;
    if (!ids.empty()) organization_ids = std::move(ids);
    params = discovery::GithubServiceDiscoveryParams{fields_.repository_base_url.get_value(),
                                                     std::move(organization_ids)};
  }
  dependencies_.task_pool->spawn(
      [service = dependencies_.discovery_service,
       deliver = mailbox_.sender<DiscoveryServicesLoaded>(
           [this](DiscoveryServicesLoaded loaded) { services_loaded(std::move(loaded)); }),
       params = std::move(params)] {
        deliver(DiscoveryServicesLoaded{service->run_service_discovery(params)});
      });
}

// The text lands in the field that had the focus when the paste was asked for; a reset in
// between starts a new life, whose mailbox drops it.
void DiscoveryScreen::paste_into_(states::TextAreaState& field) {
  struct ClipboardText {
    std::optional<std::string> text;
  };
  dependencies_.task_pool->spawn(
      [clipboard = dependencies_.clipboard,
       deliver = mailbox_.sender<ClipboardText>([&field](ClipboardText pasted) {
         if (pasted.text) field.paste(*pasted.text);
       })] { deliver(ClipboardText{clipboard->get_text()}); });
}

void DiscoveryScreen::spawn_sink_task() {
  fields_.busy = true;
  fields_.save_error.reset();
  std::vector<discovery::DiscoveredService> chosen;
  for (const auto& selection : fields_.service_selections) {
    if (selection.selected) chosen.push_back(selection.service);
  }
  // Yaml is the only way to save so far, and the discovery service's sink writes it.
  dependencies_.task_pool->spawn(
      [service = dependencies_.discovery_service,
       deliver = mailbox_.sender<DiscoverySinkCompleted>(
           [this](DiscoverySinkCompleted completed) { sink_completed(std::move(completed)); }),
       chosen = std::move(chosen),
       params = discovery::ServiceVersionParams{fields_.qa_url_template.get_value(),
                                                fields_.prod_url_template.get_value()}]() mutable {
        deliver(DiscoverySinkCompleted{service->run_sink(std::move(chosen), params)});
      });
}

}  // namespace verdrift::app::discovery_screen
