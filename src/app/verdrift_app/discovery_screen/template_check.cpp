/*
 * Classifies a version URL template by testing for a blank text, then the URL's form, then the
 * placeholder, and returning the first problem met, so an earlier one hides a later one. Spaces
 * and tabs at either end are ignored, both here and when two templates are compared.
 */
#include "app/verdrift_app/discovery_screen/template_check.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace verdrift::app::discovery_screen {

namespace {

// `prefix` must be in lower case, as only `text` is lowered. The size test comes first because
// std::equal reads as many characters of `text` as `prefix` has.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool same_template(std::string_view first, std::string_view second) {
  return trimmed(first) == trimmed(second);
}

TemplateProblem check_template(std::string_view url_template) {
  const auto first = url_template.find_first_not_of(" \t");
  if (first == std::string_view::npos) return TemplateProblem::Blank;
  const auto last = url_template.find_last_not_of(" \t");
  const std::string_view url = url_template.substr(first, last - first + 1);
  std::string_view rest;
  if (starts_with_ignoring_case(url, "https://")) {
    rest = url.substr(8);
  } else if (starts_with_ignoring_case(url, "http://")) {
    rest = url.substr(7);
  } else {
    return TemplateProblem::NotHttpUrl;
  }
  // A host (which may itself hold the placeholder), and no white space anywhere.
  if (rest.empty() || rest.front() == '/' || std::any_of(url.begin(), url.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
      })) {
    return TemplateProblem::NotHttpUrl;
  }
  // The match is exact, so "{ServiceName}" counts as no placeholder.
  if (url.find("{servicename}") == std::string_view::npos) return TemplateProblem::NoPlaceholder;
  return TemplateProblem::None;
}

}  // namespace verdrift::app::discovery_screen
