// The wizard's background tasks: each owns copies of its inputs and posts one result.
#include <utility>

#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"

namespace verdrift::app::discovery_screen {

namespace discovery = services::discovery_service;

void DiscoveryScreen::spawn_load_groups_task() {
  loading_groups_ = true;
  groups_error_.reset();
  task_pool_->spawn([service = discovery_service_, sender = async_task_sender_,
                     repository = repository_select_.selected_option(),
                     base_url = repository_base_url_.get_value()] {
    sender.send(DiscoveryGroupsLoaded{service->run_group_discovery(repository, base_url)});
  });
}

void DiscoveryScreen::spawn_discover_services_task() {
  task_running_ = true;
  services_error_.reset();
  save_error_.reset();
  std::vector<std::uint64_t> ids;
  for (const auto& selection : group_selections_) {
    if (selection.selected) ids.push_back(selection.group.id);
  }
  discovery::ServiceDiscoveryParams params;
  if (repository_select_.selected_option() == Repository::Gitlab) {
    params =
        discovery::GitlabServiceDiscoveryParams{repository_base_url_.get_value(), std::move(ids)};
  } else {
    // No organization chosen means the user's own repositories.
    std::optional<std::vector<std::uint64_t>> organization_ids;
    if (!ids.empty()) organization_ids = std::move(ids);
    params = discovery::GithubServiceDiscoveryParams{repository_base_url_.get_value(),
                                                     std::move(organization_ids)};
  }
  task_pool_->spawn(
      [service = discovery_service_, sender = async_task_sender_, params = std::move(params)] {
        sender.send(DiscoveryServicesLoaded{service->run_service_discovery(params)});
      });
}

void DiscoveryScreen::spawn_sink_task() {
  task_running_ = true;
  save_error_.reset();
  std::vector<discovery::DiscoveredService> chosen;
  for (const auto& selection : service_selections_) {
    if (selection.selected) chosen.push_back(selection.service);
  }
  // Yaml is the only way to save so far, and the discovery service's sink writes it.
  task_pool_->spawn([service = discovery_service_, sender = async_task_sender_,
                     chosen = std::move(chosen),
                     params = discovery::ServiceVersionParams{
                         qa_url_template_.get_value(), prod_url_template_.get_value()}]() mutable {
    sender.send(DiscoverySinkCompleted{service->run_sink(std::move(chosen), params)});
  });
}

}  // namespace verdrift::app::discovery_screen
