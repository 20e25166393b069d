/*
 * Holds the wizard's state and moves it through four steps: configuration, groups, services and
 * save. Keys enter through handle, which leaves some to other layers, and manage_event passes the
 * rest to the help popup or to the current step. Background tasks report back through
 * groups_loaded, services_loaded and sink_completed, which clear the busy flag and then either
 * store an error or move on. All resettable state sits in fields_, so that a reset can replace it
 * as a whole.
 */
#include "app/verdrift_app/discovery_screen/discovery_screen.hpp"

#include <algorithm>
#include <utility>

#include "app/verdrift_app/common/cursor.hpp"
#include "app/verdrift_app/common/scrolling_popup_keys.hpp"
#include "app/verdrift_app/discovery_screen/discovery_help.hpp"
#include "app/verdrift_app/discovery_screen/field_editing.hpp"
#include "app/verdrift_app/discovery_screen/template_check.hpp"
#include "app/verdrift_app/discovery_screen/ui.hpp"

namespace verdrift::app::discovery_screen {

namespace {

// Any value other than Gitlab gets the GitHub URL, so a new provider needs its own branch here.
std::string_view default_base_url(Repository repository) {
  return repository == Repository::Gitlab ? kGitlabDefaultBaseUrl : kGithubDefaultBaseUrl;
}

}  // namespace

// The base URL starts at the GitLab default to go with Gitlab, the first option. It has to be one
// of the two defaults, or prefill_repository_base_url_if_default would take it for the user's own.
DiscoveryScreen::Fields::Fields(const states::TerminalSizeQuery& terminal_size)
    : repository_select({Repository::Gitlab, Repository::Github}),
      repository_base_url(kGitlabDefaultBaseUrl, true),
      qa_url_template(kExampleQaUrlTemplate, true),
      prod_url_template("", true),
      save_as_select({SaveAsOption::Yaml}),
      help_popup(common::help_lines(discovery_help_lines()), terminal_size) {}

// fields_ reads the terminal size from dependencies_ because the parameter has been moved from by
// then. This relies on dependencies_ being declared before fields_.
DiscoveryScreen::DiscoveryScreen(
    std::shared_ptr<const services::discovery_service::DiscoveryService> discovery_service,
    std::shared_ptr<runtime::TaskPool> task_pool, AsyncTaskEventSender sender,
    std::shared_ptr<platform::Clipboard> clipboard, states::TerminalSizeQuery terminal_size,
    const Navigation* navigation, Saved saved, const std::uint64_t* animation_frame)
    : dependencies_{std::move(discovery_service),
                    std::move(task_pool),
                    std::move(clipboard),
                    std::move(terminal_size),
                    navigation,
                    std::move(saved),
                    animation_frame},
      mailbox_(std::move(sender)),
      fields_(dependencies_.terminal_size) {}

// The new mailbox uses the same queue but is a different recipient, which is how answers meant for
// the earlier wizard get dropped. The dependencies stay as they are.
void DiscoveryScreen::reset() {
  fields_ = Fields(dependencies_.terminal_size);
  mailbox_ = Mailbox(mailbox_.queue());
}

bool DiscoveryScreen::shown() const {
  return dependencies_.navigation == nullptr || dependencies_.navigation->mode() == Mode::Wizard;
}

Handled DiscoveryScreen::handle(const Action& action) {
  // Tested ahead of the popup, so that open help does not swallow it: the result is then No, even
  // with a text field focused behind the popup.
  if (action == Action::Interrupt) {
    // Ctrl-C quits, except in a text field, where it does nothing.
    return typing_in_field_() && !help_popup_visible() ? Handled::Yes : Handled::No;
  }
  // With the popup open, both keys go to manage_event instead, where Esc is one of the popup's
  // closing keys.
  if (!help_popup_visible() && (action == Action::Esc || action == Action::F1)) {
    return Handled::No;
  }
  manage_event(action);
  return Handled::Yes;
}

bool DiscoveryScreen::typing_in_field_() const {
  return (fields_.step == DiscoveryStep::Config &&
          fields_.config_focus == ConfigStepFocus::BaseUrlField) ||
         (fields_.step == DiscoveryStep::SaveDiscovery &&
          (fields_.save_focus == SaveStepFocus::QaTemplateField ||
           fields_.save_focus == SaveStepFocus::ProdTemplateField));
}

void DiscoveryScreen::draw(tui::Buffer& frame, const tui::Rect& body) const {
  ui::draw(frame, *this, body);
}

void DiscoveryScreen::manage_event(const Action& action) {
  // The return is unconditional, so a key the popup has no use for does not reach the step behind
  // it.
  if (fields_.help_popup.visible()) {
    common::manage_scrolling_popup_event(fields_.help_popup, action, [](const Action& key) {
      return key == Action::Esc || key.is_char(U'H') || key.is_char(U'h') || key.is_char(U'?');
    });
    return;
  }
  // Has to stay the same test as typing_in_field_, which handle uses for Ctrl-C. A text field
  // missing from it would open the help when an H is typed.
  const bool typing_in_field = (fields_.step == DiscoveryStep::Config &&
                                fields_.config_focus == ConfigStepFocus::BaseUrlField) ||
                               (fields_.step == DiscoveryStep::SaveDiscovery &&
                                (fields_.save_focus == SaveStepFocus::QaTemplateField ||
                                 fields_.save_focus == SaveStepFocus::ProdTemplateField));
  if ((action.is_char(U'H') || action.is_char(U'h')) && !typing_in_field) {
    fields_.help_popup.open();
    return;
  }
  switch (fields_.step) {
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

void DiscoveryScreen::manage_config_step_event(const Action& action) {
  // Keys are dropped while a task runs, so a second Enter cannot start another load and the URL
  // cannot change under the first. Help still opens, since manage_event looks at it earlier.
  if (fields_.busy) return;
  if (action == Action::Tab || action == Action::BackTab) {
    move_config_focus_(action == Action::Tab);
    return;
  }
  switch (fields_.config_focus) {
    case ConfigStepFocus::RepositorySelect:
      if (manage_dropdown_event(fields_.repository_select, action)) {
        prefill_repository_base_url_if_default();
      }
      break;
    case ConfigStepFocus::BaseUrlField:
      manage_text_field_event(fields_.repository_base_url, action,
                              [this](states::TextAreaState& field) { paste_into_(field); });
      break;
    case ConfigStepFocus::StartButton:
      // Enter does nothing while the base URL is blank.
      if (action == Action::Enter && config_is_complete()) spawn_load_groups_task();
      break;
  }
}

void DiscoveryScreen::move_config_focus_(bool forward) {
  // The dropdown closes without confirming when the focus leaves it.
  if (fields_.config_focus == ConfigStepFocus::RepositorySelect) fields_.repository_select.close();
  // The close above tests the old focus, so it has to come before this assignment; the cursor's
  // visibility below depends on the new one.
  fields_.config_focus = common::cycle_focus(kConfigStepFocusRing, fields_.config_focus, forward);
  fields_.repository_base_url.set_cursor_visible(fields_.config_focus ==
                                                 ConfigStepFocus::BaseUrlField);
}

void DiscoveryScreen::prefill_repository_base_url_if_default() {
  const std::string current = fields_.repository_base_url.get_value();
  // The comparison is exact, so a default with even one character added counts as the user's own
  // and is kept. An untouched GitLab default becomes the GitHub one once Github is selected.
  if (current != kGitlabDefaultBaseUrl && current != kGithubDefaultBaseUrl) return;
  fields_.repository_base_url.set_value(
      default_base_url(fields_.repository_select.selected_option()));
}

void DiscoveryScreen::calculate_save_step_cursor_visibility() {
  fields_.qa_url_template.set_cursor_visible(fields_.save_focus == SaveStepFocus::QaTemplateField);
  fields_.prod_url_template.set_cursor_visible(fields_.save_focus ==
                                               SaveStepFocus::ProdTemplateField);
}

bool DiscoveryScreen::config_is_complete() const {
  return !is_blank(fields_.repository_base_url.get_value());
}

bool DiscoveryScreen::sink_is_complete() const {
  return can_save(check_template(fields_.qa_url_template.get_value())) &&
         can_save(check_template(fields_.prod_url_template.get_value())) &&
         selected_services_count() >= 1;
}

bool DiscoveryScreen::templates_are_the_same() const {
  return same_template(fields_.qa_url_template.get_value(), fields_.prod_url_template.get_value());
}

// Compares with the stored pair instead of a flag, so an edit disarms it without further work.
// Armed for (A, A), it is false for (A, B) because the two differ, and also for (B, B) because
// that pair was not confirmed.
bool DiscoveryScreen::same_templates_armed() const {
  return templates_are_the_same() &&
         fields_.same_templates_armed_for ==
             std::pair(fields_.qa_url_template.get_value(), fields_.prod_url_template.get_value());
}

std::size_t DiscoveryScreen::selected_services_count() const {
  return static_cast<std::size_t>(
      std::count_if(fields_.service_selections.begin(), fields_.service_selections.end(),
                    [](const ServiceSelection& s) { return s.selected; }));
}

std::string_view DiscoveryScreen::groups_step_empty_message() const {
  return fields_.repository_select.selected_option() == Repository::Gitlab
             ? "No groups found for this provider."
             : "Will retrieve only personal repos";
}

void DiscoveryScreen::groups_loaded(DiscoveryGroupsLoaded loaded) {
  // Cleared on both paths, so that after a failure the user can try again. A failure leaves the
  // step and the earlier selections as they were.
  fields_.busy = false;
  if (!loaded.result) {
    fields_.groups_error = loaded.result.error();
    return;
  }
  fields_.groups_error.reset();
  fields_.group_selections.clear();
  fields_.group_selections.reserve(loaded.result->size());
  // Each group starts selected, so the user deselects what is not wanted.
  for (auto& group : *loaded.result) fields_.group_selections.push_back({std::move(group), true});
  fields_.groups_cursor = 0;
  // With no groups the focus goes to Next, because the wizard can go on without one: for GitHub
  // the empty message announces personal repos.
  fields_.groups_focus =
      fields_.group_selections.empty() ? ListStepFocus::NextButton : ListStepFocus::List;
  fields_.step = DiscoveryStep::GroupsDiscovery;
}

void DiscoveryScreen::services_loaded(DiscoveryServicesLoaded loaded) {
  fields_.busy = false;
  if (!loaded.result) {
    fields_.services_error = loaded.result.error();
    return;
  }
  fields_.services_error.reset();
  fields_.service_selections.clear();
  fields_.service_selections.reserve(loaded.result->size());
  for (auto& service : *loaded.result)
    fields_.service_selections.push_back({std::move(service), true});
  // The cursor returns to the top because the new list may be shorter: an index of 12 kept from 20
  // services would lie past the end of 5.
  fields_.services_cursor = 0;
  // With no services the focus goes to Back, unlike in the groups step, since sink_is_complete
  // asks for at least one selected service.
  fields_.services_focus =
      fields_.service_selections.empty() ? ListStepFocus::BackButton : ListStepFocus::List;
  fields_.step = DiscoveryStep::ServicesDiscovery;
}

void DiscoveryScreen::sink_completed(DiscoverySinkCompleted completed) {
  fields_.busy = false;
  if (!completed.result) {
    // The templates and selections stay in place, so the save can be repeated without entering
    // them again.
    fields_.save_error = completed.result.error();
    return;
  }
  fields_.save_error.reset();
  // Back to the main window first; the wizard starts afresh on the turn after.
  mailbox_.later([this, report = std::move(*completed.result)] {
    // The constructor's default is an empty function, and calling one would throw. The reset is
    // queued either way, and only after the callback has returned.
    if (dependencies_.saved) dependencies_.saved(report);
    mailbox_.later([this] { reset(); });
  });
}

}  // namespace verdrift::app::discovery_screen
