#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/discovery_service/discovery_records.hpp"

namespace verdrift::app::discovery_screen {

// The repository host the wizard discovers on ("Gitlab" or "GitHub").
using Repository = services::discovery_service::Repository;

// The output formats of a save; only one so far.
enum class SaveAsOption : std::uint8_t { Yaml };
std::string display_text(SaveAsOption option);

struct GroupSelection {
  services::discovery_service::Group group;
  bool selected = true;
};
std::string display_text(const GroupSelection& selection);

struct ServiceSelection {
  services::discovery_service::DiscoveredService service;
  bool selected = true;
};
std::string display_text(const ServiceSelection& selection);

enum class DiscoveryStep : std::uint8_t {
  Config,
  GroupsDiscovery,
  ServicesDiscovery,
  SaveDiscovery
};

// Focusable elements of each step, and their Tab order.
enum class ConfigStepFocus : std::uint8_t { RepositorySelect, BaseUrlField, StartButton };
enum class ListStepFocus : std::uint8_t { List, BackButton, NextButton };
enum class SaveStepFocus : std::uint8_t {
  QaTemplateField,
  ProdTemplateField,
  SaveAsSelect,
  BackButton,
  SaveButton,
};
inline constexpr std::array kConfigStepFocusRing{
    ConfigStepFocus::RepositorySelect, ConfigStepFocus::BaseUrlField, ConfigStepFocus::StartButton};
inline constexpr std::array kListStepFocusRing{ListStepFocus::List, ListStepFocus::BackButton,
                                               ListStepFocus::NextButton};
inline constexpr std::array kSaveStepFocusRing{
    SaveStepFocus::QaTemplateField, SaveStepFocus::ProdTemplateField, SaveStepFocus::SaveAsSelect,
    SaveStepFocus::BackButton, SaveStepFocus::SaveButton};

// The public hosts' API base URLs, offered until the user types another one.
inline constexpr std::string_view kGitlabDefaultBaseUrl = "https://gitlab.com";
inline constexpr std::string_view kGithubDefaultBaseUrl = "https://api.github.com";
// What the QA template field starts with, to show the shape of a template.
inline constexpr std::string_view kExampleQaUrlTemplate =
    "https://qa.example.com/{servicename}/version";

}  // namespace verdrift::app::discovery_screen
