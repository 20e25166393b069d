#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"

#include <algorithm>
#include <utility>

#include "app/verdrift_app/discovery_screen/discovery_help.hpp"
#include "app/verdrift_app/discovery_screen/field_editing.hpp"

namespace verdrift::app::discovery_screen {

namespace {

std::string_view default_base_url(Repository repository) {
  return repository == Repository::Gitlab ? kGitlabDefaultBaseUrl : kGithubDefaultBaseUrl;
}

}  // namespace

DiscoveryScreen::DiscoveryScreen(
    std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service,
    std::shared_ptr<runtime::TaskPool> task_pool, AsyncTaskEventSender sender,
    std::shared_ptr<platform::Clipboard> clipboard, states::TerminalSizeQuery terminal_size)
    : discovery_service_(std::move(discovery_service)),
      task_pool_(std::move(task_pool)),
      async_task_sender_(std::move(sender)),
      clipboard_(std::move(clipboard)),
      terminal_size_(std::move(terminal_size)),
      repository_select_({Repository::Gitlab, Repository::Github}),
      repository_base_url_(kGitlabDefaultBaseUrl, true),
      qa_url_template_(kExampleQaUrlTemplate, true),
      prod_url_template_("", true),
      save_as_select_({SaveAsOption::Yaml}),
      help_popup_(common::help_lines(discovery_help_lines()), terminal_size_) {}

void DiscoveryScreen::reset() {
  *this = DiscoveryScreen(std::move(discovery_service_), std::move(task_pool_),
                          std::move(async_task_sender_), std::move(clipboard_),
                          std::move(terminal_size_));
}

void DiscoveryScreen::manage_event(const Action& action) {
  if (help_popup_.visible()) {
    manage_help_popup_event(action);
    return;
  }
  const bool typing_in_field =
      (step_ == DiscoveryStep::Config && config_focus_ == ConfigStepFocus::BaseUrlField) ||
      (step_ == DiscoveryStep::SaveDiscovery && (save_focus_ == SaveStepFocus::QaTemplateField ||
                                                 save_focus_ == SaveStepFocus::ProdTemplateField));
  if ((action.is_char(U'H') || action.is_char(U'h')) && !typing_in_field) {
    help_popup_.open();
    return;
  }
  switch (step_) {
    case DiscoveryStep::Config:
      manage_config_step_event(action);
      break;
    case DiscoveryStep::GroupsDiscovery:
      manage_group_selection_step_event(action);
      break;
    case DiscoveryStep::ServicesDiscovery:
      manage_service_selection_step_event(action);
      break;
    case DiscoveryStep::SaveDiscovery:
      manage_save_step_event(action);
      break;
  }
}

void DiscoveryScreen::manage_help_popup_event(const Action& action) {
  switch (action.kind) {
    case ActionKind::Up:
      help_popup_.arrow_up();
      break;
    case ActionKind::Down:
      help_popup_.arrow_down();
      break;
    case ActionKind::PageUp:
      help_popup_.page_up();
      break;
    case ActionKind::PageDown:
      help_popup_.page_down();
      break;
    case ActionKind::Esc:
      help_popup_.close();
      break;
    case ActionKind::Char:
      if (action.ch == U'H' || action.ch == U'h') help_popup_.close();
      break;
    default:
      break;
  }
}

void DiscoveryScreen::manage_config_step_event(const Action& action) {
  if (loading_groups_) return;
  if (action == Action::Tab || action == Action::BackTab) {
    move_config_focus_(action == Action::Tab);
    return;
  }
  switch (config_focus_) {
    case ConfigStepFocus::RepositorySelect:
      if (manage_dropdown_event(repository_select_, action)) {
        prefill_repository_base_url_if_default();
      }
      break;
    case ConfigStepFocus::BaseUrlField:
      manage_text_field_event(repository_base_url_, action, *clipboard_);
      break;
    case ConfigStepFocus::StartButton:
      if (action == Action::Enter && config_is_complete()) spawn_load_groups_task();
      break;
  }
}

void DiscoveryScreen::move_config_focus_(bool forward) {
  // The dropdown closes without confirming when the focus leaves it.
  if (config_focus_ == ConfigStepFocus::RepositorySelect) repository_select_.close();
  switch (config_focus_) {
    case ConfigStepFocus::RepositorySelect:
      config_focus_ = forward ? ConfigStepFocus::BaseUrlField : ConfigStepFocus::StartButton;
      break;
    case ConfigStepFocus::BaseUrlField:
      config_focus_ = forward ? ConfigStepFocus::StartButton : ConfigStepFocus::RepositorySelect;
      break;
    case ConfigStepFocus::StartButton:
      config_focus_ = forward ? ConfigStepFocus::RepositorySelect : ConfigStepFocus::BaseUrlField;
      break;
  }
  repository_base_url_.set_cursor_visible(config_focus_ == ConfigStepFocus::BaseUrlField);
}

void DiscoveryScreen::prefill_repository_base_url_if_default() {
  const std::string current = repository_base_url_.get_value();
  if (current != kGitlabDefaultBaseUrl && current != kGithubDefaultBaseUrl) return;
  repository_base_url_.set_value(default_base_url(repository_select_.selected_option()));
}

void DiscoveryScreen::calculate_save_step_cursor_visibility() {
  qa_url_template_.set_cursor_visible(save_focus_ == SaveStepFocus::QaTemplateField);
  prod_url_template_.set_cursor_visible(save_focus_ == SaveStepFocus::ProdTemplateField);
}

bool DiscoveryScreen::config_is_complete() const {
  return !is_blank(repository_base_url_.get_value());
}

bool DiscoveryScreen::sink_is_complete() const {
  return !is_blank(qa_url_template_.get_value()) && !is_blank(prod_url_template_.get_value()) &&
         selected_services_count() >= 1;
}

std::size_t DiscoveryScreen::selected_services_count() const {
  return static_cast<std::size_t>(
      std::count_if(service_selections_.begin(), service_selections_.end(),
                    [](const ServiceSelection& s) { return s.selected; }));
}

std::string_view DiscoveryScreen::groups_step_empty_message() const {
  return repository_select_.selected_option() == Repository::Gitlab
             ? "No groups found for this provider."
             : "Will retrieve only personal repos";
}

void DiscoveryScreen::groups_loaded(DiscoveryGroupsLoaded loaded) {
  loading_groups_ = false;
  if (!loaded.result) {
    groups_error_ = loaded.result.error();
    return;
  }
  groups_error_.reset();
  group_selections_.clear();
  group_selections_.reserve(loaded.result->size());
  for (auto& group : *loaded.result) group_selections_.push_back({std::move(group), true});
  groups_cursor_ = 0;
  groups_focus_ = group_selections_.empty() ? ListStepFocus::NextButton : ListStepFocus::List;
  step_ = DiscoveryStep::GroupsDiscovery;
}

void DiscoveryScreen::services_loaded(DiscoveryServicesLoaded loaded) {
  task_running_ = false;
  if (!loaded.result) {
    services_error_ = loaded.result.error();
    return;
  }
  services_error_.reset();
  service_selections_.clear();
  service_selections_.reserve(loaded.result->size());
  for (auto& service : *loaded.result) service_selections_.push_back({std::move(service), true});
  services_cursor_ = 0;
  services_focus_ = service_selections_.empty() ? ListStepFocus::BackButton : ListStepFocus::List;
  step_ = DiscoveryStep::ServicesDiscovery;
}

void DiscoveryScreen::sink_completed(DiscoverySinkCompleted completed) {
  task_running_ = false;
  if (!completed.result) {
    save_error_ = completed.result.error();
    return;
  }
  save_error_.reset();
  async_task_sender_.send(ReturnToVerdriftMainAndRefresh{});
}

}  // namespace verdrift::app::discovery_screen
