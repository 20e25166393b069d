/*
 * Checks that the report of a save opens a notice only when it has something to tell, and that the
 * notice cuts long lists and keeps raw escape characters out of its text.
 */
#include "app/verdrift_app/notices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::app {
namespace {

namespace discovery = services::discovery_service;

// `box()` is dereferenced, so the notice has to be shown first; the test asserts that before
// calling.
std::string body_text(const Notice& notice) {
  std::string text;
  for (const auto& line : notice.box()->body()) text += line.plain() + "\n";
  return text;
}

TEST(SaveReport, AQuietSaveShowsNothingAndEveryNoteIsShownOtherwise) {
  Notices quiet;
  show_save_report(discovery::SaveReport{}, quiet);
  EXPECT_FALSE(quiet.file_notice.shown());

  discovery::SaveReport report;
  report.receipt.previous_file =
      discovery::sink::KeptCopy{"/home/u/.verdrift/verdrift.yaml.backup-20261218-124135", "why"};
  for (int i = 0; i < 10; ++i) {
    report.unsavable.push_back({"svc " + std::to_string(i), "no host"});
  }
  // Entry 0 is among the eight that are listed, so its name does reach the text searched for the
  // escape character.
  report.unsavable[0].name = "evil\x1b[2J";  // a host's name reaches the screen shown, not run
  Notices notices;
  show_save_report(report, notices);
  ASSERT_TRUE(notices.file_notice.shown());
  const std::string text = body_text(notices.file_notice);
  EXPECT_NE(text.find("verdrift.yaml.backup-20261218-124135"), std::string::npos) << text;
  EXPECT_NE(text.find("10 service(s) not saved"), std::string::npos) << text;
  EXPECT_NE(text.find("svc 7: no host"), std::string::npos) << text;
  // Of ten entries, 0 to 7 are listed and 8 and 9 are counted as "2 more".
  EXPECT_EQ(text.find("svc 8:"), std::string::npos) << "a long list is cut";
  EXPECT_NE(text.find("and 2 more"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

}  // namespace
}  // namespace verdrift::app
