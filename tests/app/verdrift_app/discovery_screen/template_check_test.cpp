/*
 * Runs check_template over sample URL templates, comparing the problem found in each, then asks
 * can_save which of two problems still allows saving.
 */
#include "app/verdrift_app/discovery_screen/template_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::app::discovery_screen {
namespace {

TEST(CheckTemplate, AcceptsAbsoluteHttpUrlsAndWarnsWithoutThePlaceholder) {
  struct Case {
    std::string text;
    TemplateProblem problem;
  };
  const std::vector<Case> cases = {
      {"https://qa.example.com/{servicename}/version", TemplateProblem::None},
      {"  HTTP://{servicename}.qa.local/version  ", TemplateProblem::None},
      {"https://qa.example.com/version", TemplateProblem::NoPlaceholder},
      {"", TemplateProblem::Blank},
      {" \t ", TemplateProblem::Blank},
      {"qa.example.com/{servicename}", TemplateProblem::NotHttpUrl},
      {"ftp://qa/{servicename}", TemplateProblem::NotHttpUrl},
      {"https://", TemplateProblem::NotHttpUrl},
      {"https:///{servicename}", TemplateProblem::NotHttpUrl},
      {"https://qa/{service name}", TemplateProblem::NotHttpUrl},
      {"/qa/{servicename}", TemplateProblem::NotHttpUrl},
  };
  for (const auto& c : cases) {
    // The quotes make blank and padded inputs readable in a failure message.
    EXPECT_EQ(check_template(c.text), c.problem) << '"' << c.text << '"';
  }
  // A missing placeholder is a warning, so saving stays possible.
  EXPECT_TRUE(can_save(TemplateProblem::NoPlaceholder));
  EXPECT_FALSE(can_save(TemplateProblem::NotHttpUrl));
}

}  // namespace
}  // namespace verdrift::app::discovery_screen
